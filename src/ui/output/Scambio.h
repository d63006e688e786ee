#pragma once

#include "core/exchange/Importazione.h"
#include "core/exchange/Lettura.h"
#include "ui/common/Schermata.h"

#include <QComboBox>

#include <array>
#include <memory>

namespace Ui {
class TfrmScambio;
}
class TModelloAnteprima;

// Exchange with the tools terminologists use: the dictionary written as TBX, XLSX or CSV, and
// the rows of such a file brought in, after a preview of what each would become.
class TfrmScambio : public TDialogoFisso
{
    Q_OBJECT

public:
    TfrmScambio(QWidget *parent = nullptr, const QString &percorso = QString(),
                const QString &nome = QString());
    ~TfrmScambio() override;

signals:
    void guidaRichiesta();
    // Entries were added or replaced: what the editor shows may be out of date.
    void dizionarioCambiato();

private slots:
    void btnEsportaClick();
    void btnScegliClick();
    void btnImportaClick();
    void btnChiudiClick();
    void cboCampoChange();
    void optFormatoClick();

private:
    // The states of the rows against the dictionary for the mapping on screen; false, after
    // the message, when there are none.
    bool Prepara();
    // The columns to choose from for each field, the mapping's chosen.
    void RiempiCampi();
    std::array<QComboBox *, Scambio::numeroCampi> Campi() const;

    std::unique_ptr<Ui::TfrmScambio> ui;
    QString percorso;
    QString nome;
    TModelloAnteprima *modello;
    // The file chosen, read again for each preview and for the import.
    std::unique_ptr<Lettura::TFonteFile> fonte;
    Importazione::TMappa mappa{};
    Importazione::TAnteprima anteprima;
};
