#pragma once

#include <QPlainTextEdit>

// The explanation memo. Its limit counts what the file stores: a line break is CR LF, two
// bytes, so a text accepted here is never cut on saving.
class TCampoMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int limite READ Limite WRITE ImpostaLimite)

public:
    explicit TCampoMemo(QWidget *parent = nullptr);

    int Limite() const { return limite; }
    void ImpostaLimite(int valore) { limite = valore; }

    // The text with "\n" line breaks and every other character as typed: toPlainText would
    // turn no-break spaces into plain ones.
    QString Testo() const;

    // How much of the limit is used.
    qsizetype LunghezzaInArchivio() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Room left for new text once the selection, which the new text replaces, is gone.
    qsizetype Spazio() const;
    // The longest start of the text that fits in the room left.
    QString Adatta(const QString &testo) const;

    int limite = 0;
};
