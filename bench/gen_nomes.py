#!/usr/bin/env python3
"""Contact list whose names are Japanese, Chinese and Cyrillic (python3 standard library only).

Same columns and file form as contacts_1m.csv of the shared generator
(nome;whatsapp;email;cidade;origem, UTF-8 with BOM, ";" separated, CRLF),
but no name has a byte key of the table's own: every one is sorted by the
collator's keys. A few names repeat in another case or with an extra space,
so equal keys with different bytes are there too.

Same seed => same file.

Usage: python3 gen_nomes.py SAIDA [--rows 1000000] [--seed 20270102]
"""
import argparse
import random

JP_FAMILY = ("佐藤 鈴木 高橋 田中 伊藤 渡辺 山本 中村 小林 加藤 吉田 山田 佐々木 山口 松本 井上 木村 林 斎藤 清水 "
             "山崎 森 池田 橋本 阿部 石川 山下 中島 石井 小川 前田 岡田 長谷川 藤田 後藤 近藤 村上 遠藤 青木 坂本").split()
JP_GIVEN = ("翔太 大輝 蓮 悠斗 陽翔 拓海 健太 翼 颯太 湊 結衣 陽菜 美咲 さくら 葵 凛 優奈 芽依 七海 美優 "
            "あおい ひなた ゆうき はると かな りん ユウタ ハルカ ケンジ アヤ").split()
CN_FAMILY = ("王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 "
             "彭 曾 萧 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 欧阳 司马").split()
CN_GIVEN = "伟 芳 娜 秀英 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀兰 霞 平 刚 桂英 华 建国 志强 晓明 海燕 子涵 浩然".split()
RU_FIRST_M = ("Александр Сергей Дмитрий Андрей Алексей Максим Евгений Иван Михаил Артём Николай Владимир "
              "Олег Павел Юрий Игорь Роман Денис Виктор Пётр Фёдор Григорий").split()
RU_FIRST_F = ("Анна Мария Елена Ольга Наталья Екатерина Татьяна Ирина Светлана Юлия Анастасия Дарья "
              "Людмила Галина Алёна Ксения Софья Вера Надежда Любовь").split()
RU_LAST = ("Иванов Смирнов Кузнецов Попов Васильев Петров Соколов Михайлов Новиков Фёдоров Морозов Волков "
           "Алексеев Лебедев Семёнов Егоров Павлов Козлов Степанов Николаев Орлов Андреев Макаров Никитин "
           "Захаров Зайцев Соловьёв Борисов Яковлев Григорьев").split()
UK_EXTRA = "Олександр Андрій Юлія Оксана Шевченко Коваленко Бондаренко Ткаченко Ґалаґан Їжакевич".split()
DOMAINS = ["gmail.com"] * 10 + ["hotmail.com"] * 4 + ["yandex.ru", "mail.ru", "qq.com", "163.com", "yahoo.co.jp"]
CITIES = ["São Paulo", "Rio de Janeiro", "Belo Horizonte", "Curitiba", "Porto Alegre", "Recife", "Salvador",
          "Fortaleza", "Manaus", "Belém", "Goiânia", "Campinas", "Londrina", "Maringá", "Florianópolis"]
ORIGENS = ["WhatsApp Web", "conversas", "grupo", "Importado do Excel", "Indicação", "Instagram",
           "Cliente antigo", "Google Contatos", "Balcão", "Orçamento"]
DDDS = [11, 11, 11, 21, 21, 31, 41, 43, 44, 47, 48, 51, 61, 71, 81, 85, 91, 92]


def ru_name(rng):
    feminino = rng.random() < 0.5
    first = rng.choice(RU_FIRST_F if feminino else RU_FIRST_M)
    last = rng.choice(RU_LAST) + ("а" if feminino else "")
    if rng.random() < 0.05:
        first = rng.choice(UK_EXTRA)
    r = rng.random()
    if r < 0.4:
        return first + " " + last
    if r < 0.8:
        return last + " " + first
    return first + " " + rng.choice(RU_FIRST_M)[:-1] + ("овна" if feminino else "ович") + " " + last


def name(rng):
    r = rng.random()
    if r < 0.34:
        n = rng.choice(JP_FAMILY) + rng.choice(["", " ", "\u3000"]) + rng.choice(JP_GIVEN)
    elif r < 0.67:
        n = rng.choice(CN_FAMILY) + rng.choice(CN_GIVEN)
        if rng.random() < 0.3:
            n += rng.choice(CN_GIVEN)
    else:
        n = ru_name(rng)
        # The same name in capitals or in small letters: equal under the collator.
        c = rng.random()
        if c < 0.05:
            n = n.upper()
        elif c < 0.1:
            n = n.lower()
    if rng.random() < 0.02:
        n += " " + rng.choice(["(trabalho)", "- Loja", "Vendas"])
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("saida")
    ap.add_argument("--rows", type=int, default=1000000)
    ap.add_argument("--seed", type=int, default=20270102)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    with open(a.saida, "w", encoding="utf-8", newline="") as f:
        f.write("\ufeffnome;whatsapp;email;cidade;origem\r\n")
        for i in range(a.rows):
            numero = "55%d9%d%07d" % (rng.choice(DDDS), rng.randint(6, 9), rng.randrange(10 ** 7))
            email = "c%07d@%s" % (i, rng.choice(DOMAINS))
            f.write(";".join([name(rng), numero, email, rng.choice(CITIES), rng.choice(ORIGENS)]) + "\r\n")


if __name__ == "__main__":
    main()
