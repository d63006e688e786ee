#pragma once

#include "core/data/Dizionario.h"
#include "core/output/Libro.h"
#include "core/output/Pubblicazione.h"
#include "ui/common/Schermata.h"

#include <memory>
#include <vector>

namespace Ui {
class TfrmPubblica;
}

// Publishing the dictionary: the entries to take, then the book (preview, print, PDF) or the
// website. Both read the dictionary file, so they hold the entries as saved.
class TfrmPubblica : public TDialogoFisso
{
    Q_OBJECT

public:
    TfrmPubblica(QWidget *parent = nullptr, const QString &percorso = QString(),
                 const QString &nome = QString());
    ~TfrmPubblica() override;

signals:
    void guidaRichiesta();

protected:
    void FormShow() override;

private slots:
    void btnAnteprimaClick();
    void btnStampaClick();
    void btnPdfClick();
    void btnSitoClick();
    void btnAnnullaClick();
    void cboDaChange(int indice);
    void cboAChange(int indice);

private:
    Pubblicazione::TSelezione Selezione() const;
    // The book's options; false, after a message, when the languages do not read.
    bool OpzioniLibro(Libro::TOpzioni &opzioni) const;
    // The selected entries in order for the preview and the print; false, after a message
    // where one is due, when there are none to print.
    bool Ordina(std::vector<Pubblicazione::TVoce> &voci);
    bool DisegnaLibro(QPrinter &stampante, const std::vector<Pubblicazione::TVoce> &voci,
                      const Libro::TOpzioni &opzioni);
    // Tells how the command ended; after a success offers to open what it made.
    // fatto: what to say once it is written to destinazione (%1); daAprire is then offered.
    void Riferisci(const Pubblicazione::TEsitoPubblicazione &esito, const QString &fatto,
                   const QString &destinazione, const QString &daAprire);

    std::unique_ptr<Ui::TfrmPubblica> ui;
    TDizionario dizionario;
    QString nome;
};
