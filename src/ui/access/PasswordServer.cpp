/*
 * A modal dialog that asks for a server connection's password, installed as the request callback
 * of Connessioni. The constructor fills in the prompt (a plain request, or a red one after a
 * refusal) and the user@host:port/database line, then wires the field, Enter, OK, Annulla and the
 * help key. Chiedi runs the dialog and hands back a detached copy of the text, and the destructor
 * wipes the field. ImpostaRichiestaPasswordServer builds one dialog on the stack for each request,
 * so no dialog outlives its answer.
 */
#include "ui/access/PasswordServer.h"

#include "ui_PasswordServer.h"

#include "ui/access/CampoPassword.h"
#include "ui/common/EventiCampo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

TfrmPasswordServer::TfrmPasswordServer(QWidget *parent,
                                       const Connessioni::TConnessione &connessione, bool rifiutata)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmPasswordServer)
{
    ui->setupUi(this);
    SvuotaPassword(ui->txtPassword);
    ui->lblRichiesta->setText(
        rifiutata ? QStringLiteral("Il server ha rifiutato la password. Digitare di nuovo la "
                                   "password dell'utente per il server \u00AB%1\u00BB:")
                        .arg(connessione.nome)
                  : QStringLiteral("Il server \u00AB%1\u00BB chiede la password dell'utente per "
                                   "aprire i dizionari condivisi:")
                        .arg(connessione.nome));
    // For example "utente@host:5432/db"; the port is the only part converted from a number.
    const QString dove = QStringLiteral("%1@%2:%3/%4")
                             .arg(connessione.utente, connessione.host,
                                  QString::number(connessione.porta), connessione.database);
    // Elided to the label's width as setupUi left it; the tooltip at the next step keeps the full
    // text reachable.
    ui->lblServer->setText(
        ui->lblServer->fontMetrics().elidedText(dove, Qt::ElideMiddle, ui->lblServer->width()));
    ui->lblServer->setToolTip(dove);
    if (rifiutata)
        ui->lblRichiesta->setStyleSheet(QStringLiteral("color: #DC143C;"));
    // The empty check here and the one on Enter below keep an empty password from being accepted
    // by either route.
    connect(ui->txtPassword, &QLineEdit::textChanged, this,
            [this] { ui->cmdOK->setEnabled(!ui->txtPassword->text().isEmpty()); });
    // Enter in the field answers as OK does, as in the program's own login.
    connect(TEventiCampo::Di(ui->txtPassword), &TEventiCampo::tastoGiu, this,
            [this](QKeyEvent *evento) {
                // With an empty field the key is not discarded, so it reaches the field, and
                // TDialogoFisso ignores Enter outside buttons.
                if (TastoInvio(evento) && !ui->txtPassword->text().isEmpty())
                    accept();
            });
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Through close() rather than reject(), so closeEvent and FormClose run and exec returns
    // Rejected.
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &TfrmPasswordServer::guidaRichiesta);
}

TfrmPasswordServer::~TfrmPasswordServer()
{
    SvuotaPassword(ui->txtPassword);
}

void TfrmPasswordServer::FormShow()
{
    ui->txtPassword->setFocus();
}

std::optional<QString> TfrmPasswordServer::Chiedi()
{
    // Asked in the middle of some work, perhaps under the busy pointer: the user must see
    // that the dialog waits for them. The pointer comes back as it was.
    int attese = 0;
    // Overrides nest, so each level is counted; two nested TAttesa give attese 2, and two wait
    // pointers are pushed back afterwards.
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++attese;
    }
    const bool accettata = exec() == QDialog::Accepted;
    for (int i = 0; i < attese; ++i)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!accettata)
        return std::nullopt;
    // A copy of its own: the field's text shares its buffer, which the wipe clears.
    const QString digitata = ui->txtPassword->text();
    // Built from the raw characters and size, so the result does not share its data with the
    // field's string.
    return QString(digitata.constData(), digitata.size());
}

void ImpostaRichiestaPasswordServer(std::function<void(QWidget *)> guida)
{
    Connessioni::ImpostaRichiestaPassword(
        [guida = std::move(guida)](const Connessioni::TConnessione &connessione,
                                   bool rifiutata) -> std::optional<QString> {
            // Created on the stack so its destructor runs when this lambda returns, after Chiedi
            // has taken its copy.
            TfrmPasswordServer dialogo(QApplication::activeWindow(), connessione, rifiutata);
            // The inner lambda holds guida by reference, which stays valid because the outer
            // lambda owns it for the whole call; the connection ends with the dialog.
            if (guida)
                QObject::connect(&dialogo, &TfrmPasswordServer::guidaRichiesta, &dialogo,
                                 [&dialogo, &guida] { guida(&dialogo); });
            return dialogo.Chiedi();
        });
}
