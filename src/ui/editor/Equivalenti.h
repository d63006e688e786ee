#pragma once

#include "core/data/Corredo.h"
#include "ui/common/Schermata.h"

#include <QList>

#include <memory>

namespace Ui {
class TfrmEquivalenti;
}

// The equivalents of the entry on the editor's card, in other languages: a list and, below
// it, the fields of the line chosen. What the user does here goes to the card only with OK,
// and is saved with the card.
class TfrmEquivalenti : public TDialogoFisso
{
    Q_OBJECT

public:
    // parola: the card's headword, for the title. estranei: extras kept beside the entry under
    // another headword, offered to be attached.
    TfrmEquivalenti(QWidget *parent = nullptr, const QString &parola = QString(),
                    const QList<TEquivalente> &equivalenti = {}, const TCorredo &estranei = {});
    ~TfrmEquivalenti() override;

    // After OK: the equivalents as checked, and whether the user attached the foreign ones.
    const QList<TEquivalente> &Equivalenti() const { return equivalenti; }
    bool Attribuiti() const { return attribuiti; }

signals:
    void guidaRichiesta();

protected:
    void FormShow() override;

private slots:
    void btnAggiungiClick();
    void btnRimuoviClick();
    void btnSuClick();
    void btnGiuClick();
    void btnAttribuisciClick();
    void btnOkClick();
    void grdEquivalentiChange();

private:
    // The list written anew from equivalenti, the line at riga chosen.
    void Riempi(qsizetype riga);
    void ScriviRiga(qsizetype riga);
    // The chosen line's fields from equivalenti, and back.
    void MostraCampi();
    void LeggiCampi();
    qsizetype Scelta() const;
    void Sposta(qsizetype di);

    std::unique_ptr<Ui::TfrmEquivalenti> ui;
    QList<TEquivalente> equivalenti;
    TCorredo estranei;
    bool attribuiti = false;
    // While the fields are filled from a line, their signals write nothing back.
    bool inRiempimento = false;
};
