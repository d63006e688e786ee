#include "core/shell/Terminale.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <csignal>
#include <iterator>

#include <termios.h>
#include <unistd.h>

namespace {

termios originale;
constexpr int segnali[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction precedenti[std::size(segnali)];

// Only calls safe in a signal handler: the echo comes back, then the signal ends the program
// as it would have.
void Interrotto(int segnale)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &originale);
    ::signal(segnale, SIG_DFL);
    ::raise(segnale);
}

void Sorveglia(bool attiva)
{
    for (std::size_t k = 0; k < std::size(segnali); ++k) {
        if (attiva) {
            ::sigaction(segnali[k], nullptr, &precedenti[k]);
            // An ignored signal (nohup, a background job) stays ignored.
            if (precedenti[k].sa_handler == SIG_IGN)
                continue;
            struct sigaction azione = {};
            azione.sa_handler = Interrotto;
            sigemptyset(&azione.sa_mask);
            ::sigaction(segnali[k], &azione, nullptr);
        } else {
            ::sigaction(segnali[k], &precedenti[k], nullptr);
        }
    }
}

} // namespace

namespace Terminale {

bool IngressoInterattivo()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool Eco(bool acceso)
{
    if (acceso) {
        const bool fatto = ::tcsetattr(STDIN_FILENO, TCSANOW, &originale) == 0;
        Sorveglia(false);
        return fatto;
    }
    if (::tcgetattr(STDIN_FILENO, &originale) != 0)
        return false;
    Sorveglia(true);
    termios senzaEco = originale;
    senzaEco.c_lflag &= ~tcflag_t(ECHO);
    // What was typed before the prompt is dropped, as it may have been echoed.
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &senzaEco) != 0) {
        Sorveglia(false);
        return false;
    }
    return true;
}

} // namespace Terminale

#elif defined(Q_OS_WIN)

#include <cstdio>

#include <io.h>
#include <windows.h>

namespace {

DWORD originale = 0;

BOOL WINAPI Interrotto(DWORD)
{
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), originale);
    return FALSE;
}

} // namespace

namespace Terminale {

bool IngressoInterattivo()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool Eco(bool acceso)
{
    const HANDLE ingresso = GetStdHandle(STD_INPUT_HANDLE);
    if (acceso) {
        const bool fatto = SetConsoleMode(ingresso, originale) != 0;
        SetConsoleCtrlHandler(Interrotto, FALSE);
        return fatto;
    }
    if (!GetConsoleMode(ingresso, &originale))
        return false;
    SetConsoleCtrlHandler(Interrotto, TRUE);
    if (!SetConsoleMode(ingresso, originale & ~DWORD(ENABLE_ECHO_INPUT))) {
        SetConsoleCtrlHandler(Interrotto, FALSE);
        return false;
    }
    return true;
}

} // namespace Terminale

#else

// Nowhere to hide what is typed: the password comes only from --password-stdin.
namespace Terminale {

bool IngressoInterattivo()
{
    return false;
}

bool Eco(bool)
{
    return false;
}

} // namespace Terminale

#endif
