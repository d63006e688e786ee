#pragma once

#include <QtGlobal>

#include <functional>

// How far a long piece of work has gone, told to whoever shows it; the answer false asks the
// work to stop. An empty one is never called.
using TAvanzamento = std::function<bool(qint64 fatte, qint64 totale)>;
