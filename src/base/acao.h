#pragma once

#include <QObject>
#include <QString>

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

// connect() for an action: conectarAcao(btnAbrir, &QToolButton::clicked, this,
// [this] { btnAbrirClick(); }) or with a member function of the context,
// conectarAcao(btnAbrir, &QToolButton::clicked, this, &TfrmWhatsBasic::btnAbrirClick).
template <typename Emissor, typename Sinal, typename F>
QMetaObject::Connection conectarAcao(const Emissor* emissor, Sinal sinal, const QObject* contexto, F acao)
{
    return QObject::connect(emissor, sinal, contexto, comoAcao(std::move(acao)));
}

template <typename Emissor, typename Sinal, typename Obj, typename Metodo>
    requires std::is_member_function_pointer_v<Metodo>
QMetaObject::Connection conectarAcao(const Emissor* emissor, Sinal sinal, Obj* contexto, Metodo metodo)
{
    return QObject::connect(emissor, sinal, contexto,
                            comoAcao([contexto, metodo](auto&&... args)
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
