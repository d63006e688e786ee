#include "ui/shell/Guida.h"

#include "ui_Guida.h"

#include "core/common/Programma.h"

TfrmGuida::TfrmGuida(QWidget *parent) : TDialogoLink(parent, false), ui(new Ui::TfrmGuida)
{
    ui->setupUi(this);
    // Selectable with the mouse only: keyboard selection would draw a caret in read-only text.
    ui->txtGuida->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ImpostaLink(ui->lnkWeb, ui->imgPDF);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
}

TfrmGuida::~TfrmGuida() = default;

void TfrmGuida::Mostra(QWidget *proprietario, ArgomentoGuida argomento)
{
    TfrmGuida guida(proprietario);
    guida.ui->lblTitolo->setText(Aiuto::Titolo(argomento));
    guida.ui->txtGuida->setPlainText(Aiuto::Testo(argomento));
    guida.exec();
}

QString TfrmGuida::Destinazione() const
{
    // In quotes, so a program folder with blanks in its path still opens.
    return u'"' + CartellaDotazione() + QStringLiteral("Guida.pdf") + u'"';
}

void TfrmGuida::btnChiudiClick()
{
    close();
}
