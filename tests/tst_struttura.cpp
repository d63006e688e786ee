// The structure of src/, read from its #include lines: core never includes a widget, and the
// subsystem folders depend on each other in one direction only.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// One #include line found in the tree, together with the file it was found in.
struct TInclusione
{
    QString file;    // below the root, as "core/data/Archivio.cpp"
    QString incluso; // as written between the quotes or angle brackets
    bool diSistema;  // <...>
};

// Reads every .h and .cpp file under radice, in any subfolder, and returns its #include lines in
// reading order. A file that cannot be opened is skipped.
QList<TInclusione> LeggiInclusioni(const QString &radice)
{
    // Group 1 is the opening bracket or quote and group 2 the header name. Blanks are allowed
    // around the hash, so "#  include" matches; lines inside comments or disabled #if blocks match
    // too.
    static const QRegularExpression riga(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QList<TInclusione> inclusioni;
    QDirIterator it(radice, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        QFile file(percorso);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString relativo = QDir(radice).relativeFilePath(percorso);
        while (!file.atEnd()) {
            const auto corrispondenza = riga.match(QString::fromUtf8(file.readLine()));
            if (corrispondenza.hasMatch())
                inclusioni.append(
                    {relativo, corrispondenza.captured(2), corrispondenza.captured(1) == u'<'});
        }
    }
    return inclusioni;
}

// The layer ("core", "ui", "app") and the subsystem folder under it.
QString Strato(const QString &percorso)
{
    return percorso.section(u'/', 0, 0);
}

QString Sottosistema(const QString &percorso)
{
    // "core/data/A.h" gives "data". A path with fewer than two slashes, such as "core/A.h" or
    // "ui_B.h", has no subsystem and gives an empty string.
    return percorso.count(u'/') >= 2 ? percorso.section(u'/', 1, 1) : QString();
}

// A header of a Qt module that draws widgets: found in that module's own include folder.
bool IntestazioneWidget(const QString &incluso)
{
    // The answer depends on the installed Qt: a bare name such as "QLabel" counts when a file of
    // that name sits in any of the four modules' header folders, while "QtWidgets/QDialog" counts
    // by its prefix alone.
    const QString intestazioni = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    const QString nome = incluso.section(u'/', -1);
    for (const char *modulo : {"QtWidgets", "QtPrintSupport", "QtSvgWidgets", "QtOpenGLWidgets"}) {
        if (incluso.startsWith(QLatin1String(modulo) + u'/') ||
            QFile::exists(intestazioni + u'/' + QLatin1String(modulo) + u'/' + nome))
            return true;
    }
    return false;
}

bool IntestazionePosix(const QString &incluso)
{
    static const QStringList posix = {"unistd.h", "fcntl.h",   "dirent.h",  "pwd.h", "grp.h",
                                      "dlfcn.h",  "pthread.h", "windows.h", "io.h"};
    // Any header under sys/ counts, as well as the listed names.
    return incluso.startsWith(QStringLiteral("sys/")) || posix.contains(incluso);
}

// Every fault of the tree at radice, one line each; empty when the tree is sound.
QStringList Difetti(const QString &radice)
{
    QStringList difetti;
    // Between subsystem folders, whatever the layer: the first include seen for each arrow.
    QMap<QString, QMap<QString, QString>> dipendenze;
    // A single pass over the includes. System headers are checked and then skipped, so they never
    // add an arrow between subsystems.
    for (const TInclusione &i : LeggiInclusioni(radice)) {
        const QString strato = Strato(i.file);
        // Headers are named by their path below src/: a relative one would hide its layer.
        if (!i.diSistema && i.incluso.startsWith(QStringLiteral("..")))
            difetti << i.file + QStringLiteral(" includes by a relative path \"") + i.incluso +
                           u'"';
        if (i.diSistema) {
            if (strato == u"core" && IntestazioneWidget(i.incluso))
                difetti << i.file + QStringLiteral(" (core) includes the widget header <") +
                               i.incluso + u'>';
            // Platform code lives in one guarded file of its own.
            if (IntestazionePosix(i.incluso) && !i.file.contains(QStringLiteral("Piattaforma")))
                difetti << i.file + QStringLiteral(" includes the platform header <") + i.incluso +
                               u'>';
            continue;
        }
        // A core file may not name a ui/ path or a generated form header, whose file name starts
        // with "ui_".
        if (strato == u"core" && (Strato(i.incluso) == u"ui" ||
                                  i.incluso.section(u'/', -1).startsWith(QStringLiteral("ui_"))))
            difetti << i.file + QStringLiteral(" (core) includes the screen header \"") +
                           i.incluso + u'"';
        const QString da = Sottosistema(i.file);
        const QString a = Sottosistema(i.incluso);
        // Arrows join subsystems across layers: ui/data including core/shell is the arrow
        // data→shell. Files under app add none. Only the first include of each arrow is kept, to
        // be named in a loop's report.
        if (strato != u"app" && !da.isEmpty() && !a.isEmpty() && da != a &&
            !dipendenze[da].contains(a))
            dipendenze[da][a] = i.file + QStringLiteral(" -> ") + i.incluso;
    }
    // A loop: a path of arrows that comes back to where it started.
    QSet<QString> finiti;
    QStringList cammino;
    // A depth-first walk. cammino holds the current path; an arrow back to a node on it closes a
    // loop. Nodes in finiti have been fully walked and are not entered again.
    std::function<void(const QString &)> visita = [&](const QString &nodo) {
        cammino << nodo;
        for (auto it = dipendenze[nodo].cbegin(); it != dipendenze[nodo].cend(); ++it) {
            const qsizetype indietro = cammino.indexOf(it.key());
            if (indietro >= 0) {
                QStringList anello;
                // For editor→search→output with output's arrow back to editor, indietro is 0; the
                // last step wraps to cammino[indietro], so the report names all three includes,
                // ending with "core/output/C.h -> core/editor/A.h".
                for (qsizetype k = indietro; k < cammino.size(); ++k) {
                    const QString &prossimo =
                        k + 1 < cammino.size() ? cammino[k + 1] : cammino[indietro];
                    anello << dipendenze[cammino[k]][prossimo];
                }
                difetti << QStringLiteral("loop between subsystems: ") +
                               anello.join(QStringLiteral(", "));
            } else if (!finiti.contains(it.key())) {
                visita(it.key());
            }
        }
        cammino.removeLast();
        finiti << nodo;
    };
    // keys() is a copy in sorted order, so the walk and its report come out the same on every run,
    // even though dipendenze[nodo] adds empty entries as the walk goes.
    for (const QString &nodo : dipendenze.keys())
        if (!finiti.contains(nodo))
            visita(nodo);
    return difetti;
}

} // namespace

class TestStruttura : public QObject
{
    Q_OBJECT

private slots:
    void difettiTrovati_data();
    void difettiTrovati();
    void sorgentiDelProgramma();
};

void TestStruttura::difettiTrovati_data()
{
    // Each entry is appended to its file, so one file may receive several lines.
    QTest::addColumn<QStringList>("file"); // "path:include line"
    QTest::addColumn<QString>("difetto");  // what the one fault names; empty for none

    // ui/data including core/data stays within one subsystem and adds no arrow; shell→data is the
    // only arrow, so there is no loop.
    QTest::newRow("sound") << QStringList{"core/data/A.h:#include <QString>",
                                          "ui/data/B.cpp:#include \"core/data/A.h\"",
                                          "ui/shell/C.cpp:#include \"ui/data/B.h\""}
                           << QString();
    QTest::newRow("widget in core")
        << QStringList{"core/output/A.cpp:#include <QLabel>"} << "<QLabel>";
    QTest::newRow("widget module in core")
        << QStringList{"core/output/A.cpp:#  include <QtWidgets/QDialog>"} << "QtWidgets/QDialog";
    QTest::newRow("screen in core")
        << QStringList{"core/search/A.cpp:#include \"ui/search/B.h\""} << "ui/search/B.h";
    QTest::newRow("form in core") << QStringList{"core/search/A.cpp:#include \"ui_B.h\""}
                                  << "ui_B.h";
    // data→shell comes from ui/data and shell→data from ui/shell, so the loop spans both layers.
    QTest::newRow("loop across layers") << QStringList{"ui/data/A.cpp:#include \"core/shell/B.h\"",
                                                       "ui/shell/C.cpp:#include \"ui/data/A.h\""}
                                        << "loop between subsystems";
    QTest::newRow("loop of three") << QStringList{"core/editor/A.h:#include \"core/search/B.h\"",
                                                  "core/search/B.h:#include \"core/output/C.h\"",
                                                  "core/output/C.h:#include \"core/editor/A.h\""}
                                   << "core/output/C.h -> core/editor/A.h";
    QTest::newRow("relative path")
        << QStringList{"ui/data/A.cpp:#include \"../../core/data/B.h\""} << "relative path";
    QTest::newRow("posix header") << QStringList{"core/common/A.cpp:#include <unistd.h>"}
                                  << "<unistd.h>";
    // A file whose path contains "Piattaforma" may include platform headers.
    QTest::newRow("posix header in its platform file")
        << QStringList{"core/common/Piattaforma.cpp:#include <sys/stat.h>"} << QString();
}

void TestStruttura::difettiTrovati()
{
    QFETCH(QStringList, file);
    QFETCH(QString, difetto);
    QTemporaryDir radice;
    for (const QString &voce : file) {
        // The text before the first colon is the path; everything after it, including any further
        // colons, is the line.
        const QString percorso = radice.filePath(voce.section(u':', 0, 0));
        QVERIFY(QDir().mkpath(QFileInfo(percorso).path()));
        QFile scritto(percorso);
        QVERIFY(scritto.open(QIODevice::Append));
        scritto.write(voce.section(u':', 1).toUtf8() + '\n');
    }
    const QStringList difetti = Difetti(radice.path());
    if (difetto.isEmpty()) {
        QCOMPARE(difetti, QStringList());
    } else {
        // Each row expects exactly one fault, so a single include must not be reported twice.
        QCOMPARE(difetti.size(), 1);
        QVERIFY2(difetti.first().contains(difetto), qPrintable(difetti.first()));
    }
}

void TestStruttura::sorgentiDelProgramma()
{
    // The rules say nothing of a tree that was not read.
    QVERIFY(LeggiInclusioni(QStringLiteral(SRC_DIR)).size() > 100);
    const QStringList difetti = Difetti(QStringLiteral(SRC_DIR));
    // On failure, every fault is printed, one per line.
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
}

// Nothing here draws, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestStruttura)
#include "tst_struttura.moc"
