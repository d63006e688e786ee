#pragma once

class QWidget;

// A busy pointer for a short blocking piece of work, such as checking a password (about a
// second): shown at once, and the window drawn as it stands before the work starts.
class TAttesa
{
public:
    explicit TAttesa(QWidget *finestra);
    ~TAttesa();
    TAttesa(const TAttesa &) = delete;
    TAttesa &operator=(const TAttesa &) = delete;
};

// The work's result, with the busy pointer on while it runs.
template <class Lavoro> auto InAttesa(QWidget *finestra, Lavoro lavoro)
{
    const TAttesa attesa(finestra);
    return lavoro();
}
