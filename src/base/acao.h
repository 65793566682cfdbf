#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The one runner for what the user starts (a button, a menu item, a timer,
// a link). Qt cannot carry an exception through its signal machinery, so
// every slot that may throw runs here: the silent abort ends the action
// without a word, any other exception gets the error handling of
// tratarExcecao. Returns true when the action ran to its end.
bool executarAcao(const std::function<void()>& acao);

// The same for an action of contexto (the window that lent the button, as
// given to conectarAcao): what it works on (base/ocupado.h) is held busy
// for the whole run, and while it is, another action on it (the same one
// included) is refused without running and returns false: long operations
// wait by running events, and a second run inside the first is never
// meant. A null contexto runs unguarded.
bool executarAcao(const QObject* contexto, const std::function<void()>& acao);

// The same handling for an exception already caught elsewhere (the
// application's last safety net): silent abort quiet, std::exception by its
// text, anything else as "Ocorreu um erro inesperado.".
void tratarExcecaoCorrente(std::exception_ptr excecao);

// A slot that runs the given callable through executarAcao. Like connect()
// itself, it passes the callable as many of the signal's arguments as it
// takes (the constraint lets Qt try shorter argument lists).
template <typename F>
auto comoAcao(F acao)
{
    return [acao = std::move(acao)](auto&&... args) mutable
               requires std::is_invocable_v<F&, decltype(args)...>
    { executarAcao([&] { std::invoke(acao, std::forward<decltype(args)>(args)...); }); };
}

// comoAcao for an action of contexto: guarded as executarAcao(contexto, ...).
template <typename F>
auto comoAcaoDe(const QObject* contexto, F acao)
{
    return [contexto, acao = std::move(acao)](auto&&... args) mutable
               requires std::is_invocable_v<F&, decltype(args)...>
    { executarAcao(contexto, [&] { std::invoke(acao, std::forward<decltype(args)>(args)...); }); };
}

namespace detalhe {
// A timer's tick is no one's gesture: it neither waits for nor holds its
// window (a status refresh keeps running during an operation).
template <typename Emissor>
const QObject* contextoDaAcao(const QObject* contexto)
{
    return std::is_base_of_v<QTimer, Emissor> ? nullptr : contexto;
}
// Remembers which control runs actions of which context (base/ocupado.h).
void registrarEmissor(const QObject* emissor, const QObject* contexto);
} // namespace detalhe

// connect() for an action: conectarAcao(btnAbrir, &QToolButton::clicked, this,
// [this] { btnAbrirClick(); }) or with a member function of the context,
// conectarAcao(btnAbrir, &QToolButton::clicked, this, &TfrmWhatsBasic::btnAbrirClick).
template <typename Emissor, typename Sinal, typename F>
QMetaObject::Connection conectarAcao(const Emissor* emissor, Sinal sinal, const QObject* contexto, F acao)
{
    detalhe::registrarEmissor(emissor, detalhe::contextoDaAcao<Emissor>(contexto));
    return QObject::connect(emissor, sinal, contexto,
                            comoAcaoDe(detalhe::contextoDaAcao<Emissor>(contexto), std::move(acao)));
}

template <typename Emissor, typename Sinal, typename Obj, typename Metodo>
    requires std::is_member_function_pointer_v<Metodo>
QMetaObject::Connection conectarAcao(const Emissor* emissor, Sinal sinal, Obj* contexto, Metodo metodo)
{
    detalhe::registrarEmissor(emissor, detalhe::contextoDaAcao<Emissor>(contexto));
    return QObject::connect(emissor, sinal, contexto,
                            comoAcaoDe(detalhe::contextoDaAcao<Emissor>(contexto), [contexto, metodo](auto&&... args)
                                         requires std::is_invocable_v<Metodo, Obj*, decltype(args)...>
                                     { std::invoke(metodo, contexto, std::forward<decltype(args)>(args)...); }));
}

// An action was registered for a control that does not exist (a mistyped
// object name): fatal while actions are strict, which is the default of
// debug builds and what every test program turns on; otherwise a warning,
// and the control just stays disabled in the shipped program.
void acaoSemDestino(const QString& onde, const QString& nome);
void definirAcoesEstritas(bool estritas);
bool acoesEstritas();
