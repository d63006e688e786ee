/*
 * Checks that the dictionary editor opens without its spelling word list. TOrtografia is pointed
 * at a folder that does not exist before the screens are created. The editor is then shown twice,
 * and exactly one information message must be logged. A misspelled definition afterwards gets no
 * unknown-word marks.
 */
#include "Registratore.h"
#include "Schermate.h"
#include "core/common/Programma.h"
#include "core/editor/Ortografia.h"
#include "ui/editor/Dizionario.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Without the Italian word list the editor works, without spelling, and says so once a run.
class TestSenzaVocabolario : public QObject
{
    Q_OBJECT

private slots:
    void unaVoltaSola();
};

void TestSenzaVocabolario::unaVoltaSola()
{
    QTemporaryDir cartella;
    ImpostaCartellaProgramma(cartella.path());
    ImpostaGestoreTermina([] {});
    // This is set before CreaSchermate, so the screens start with no word list at all.
    TOrtografia::ImpostaCartellaVocabolari(cartella.filePath("nessuno"));
    CreaSchermate();
    TRegistratore registratore;
    TfrmDizionario *editor = programma->frmDizionario;
    editor->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
    editor->show();
    // Hiding and showing again is the second showing, which must not repeat the notice.
    editor->hide();
    editor->show();
    QCOMPARE(registratore.avvisi.size(), 1);
    QCOMPARE(registratore.avvisi[0].tipo, TipoMessaggio::Informazione);
    QVERIFY(registratore.Ultimo().contains(QStringLiteral("controllo ortografico")));
    auto *definizione = editor->findChild<QLineEdit *>("txtDefinizione");
    definizione->setText(QStringLiteral("la memoira"));
    QCOMPARE(definizione->property("paroleSconosciute").toList(), QVariantList());
}

QTEST_MAIN(TestSenzaVocabolario)
#include "tst_senzavocabolario.moc"
