#pragma once

#include "core/data/Connessioni.h"
#include "ui/common/Schermata.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmPasswordServer;
}

// Asks the password of a team server's user, when ~/.pgpass gives none or the server refused
// the one held. Nothing of it is kept here: the field is wiped when the dialog goes.
class TfrmPasswordServer : public TDialogoFisso
{
    Q_OBJECT

public:
    TfrmPasswordServer(QWidget *parent, const Connessioni::TConnessione &connessione,
                       bool rifiutata);
    ~TfrmPasswordServer() override;

    // What the user typed; nothing when the dialog was left without OK.
    std::optional<QString> Chiedi();

signals:
    void guidaRichiesta();

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TfrmPasswordServer> ui;
};

// Installs the dialog as Connessioni' password request; guida shows the help over it.
void ImpostaRichiestaPasswordServer(std::function<void(QWidget *)> guida);
