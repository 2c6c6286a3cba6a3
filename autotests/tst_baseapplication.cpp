#include "applicationprobe.h"
#include "helpers/shareddatabasehelpers_p.h"
#include <OstivShared/baseapplication.h>
#include <OstivShared/shareddatabasehelpers.h>
#include <OstivShared/sharedhelpers.h>

#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <signal.h>

namespace {
// The application name that main sets; the settings written by setHolder and the data folder path
// that the identity test expects are both keyed by it.
const auto ApplicationName = QStringLiteral("basetest");

// Lets each test choose the folder the base class treats as its resources by overriding
// getResourceDir with a plain, settable field.
class TestApplication : public BaseApplication
{
public:
    using BaseApplication::BaseApplication;
    QString resourceDir;
    QString getResourceDir() override { return resourceDir; }
};

// Where this run keeps what would otherwise be machine-wide or per-user: the system settings,
// the per-user data folder and the stand-in help viewer with its log.
struct Sandbox
{
    QTemporaryDir root;
    QString path(const QString &name) const { return root.filePath(name); }
};
// Set in main before any test runs; the file helpers below build every sandbox path through it.
Sandbox *sandbox = nullptr;

void setHolder(const QVariant &holder)
{
    QSettings settings(QSettings::SystemScope, QStringLiteral("Morvane"), ApplicationName);
    if (holder.isValid())
        settings.setValue(QStringLiteral("CopyrightHolder"), holder);
    else
        settings.remove(QStringLiteral("CopyrightHolder"));
    settings.sync();
}

// Makes the parent folders first; succeeds only when those can be made, the file opens for writing
// and every byte is written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(content) == content.size();
}

// Gives an empty array when the file cannot be opened, so a missing file reads like an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList viewerLog()
{
    return QString::fromUtf8(readFile(sandbox->path(QStringLiteral("viewer.log"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Signal 0 only checks that the process exists and can be signalled; nothing is delivered to it.
bool processAlive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

// Records the key events that reach the widget it watches.
class KeyRecorder : public QObject
{
public:
    QList<QPair<QEvent::Type, int>> seen;
    // Returns false, so every event still reaches the watched widget; the recorder only observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            seen.append({event->type(), static_cast<QKeyEvent *>(event)->key()});
        return false;
    }
};
} // namespace

class tst_BaseApplication : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setsTheOrganizationIdentity();
    void copyrightTextsFollowTheHolder_data();
    void copyrightTextsFollowTheHolder();
    void noticeClosesWithTheExecutablesYear();
    void picksDisplayNameByHolder_data();
    void picksDisplayNameByHolder();
    void f1OpensOneHelpViewer();
    void otherKeysPassThrough();
    void restoresEmbeddedDatabase_data();
    void restoresEmbeddedDatabase();
    void restoreSurvivesInterruption_data();
    void restoreSurvivesInterruption();

private:
    // The one application built in main, downcast because main constructs it as a TestApplication.
    TestApplication *app() const { return static_cast<TestApplication *>(BaseApplication::instance()); }
};

void tst_BaseApplication::init()
{
    // Every test starts with no holder setting, so the default holder applies unless the test
    // writes one.
    setHolder(QVariant());
}

void tst_BaseApplication::cleanup()
{
    // Viewers started by F1 are children of the application; killing and reaping each one keeps a
    // sleeping viewer from carrying over into the next test.
    for (QProcess *viewer : app()->findChildren<QProcess *>()) {
        viewer->kill();
        viewer->waitForFinished();
    }
}

void tst_BaseApplication::setsTheOrganizationIdentity()
{
    QVERIFY(app());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Morvane"));
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    // XDG_DATA_HOME points into the sandbox, so the data location must resolve under its data
    // folder.
    QCOMPARE(SharedHelpers::getAppDataLocation(), sandbox->path(QStringLiteral("data/Morvane/basetest")));
    // The release date must be the executable's modification time.
    QCOMPARE(BaseApplication::getReleaseDate(), QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
}

void tst_BaseApplication::copyrightTextsFollowTheHolder_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("russianHolder");
    // With no setting the holder defaults to RU; any other key counts as the other holder.
    QTest::newRow("no setting") << QVariant() << true;
    QTest::newRow("RU") << QVariant(QStringLiteral("RU")) << true;
    QTest::newRow("any other key") << QVariant(QStringLiteral("JV")) << false;
}

void tst_BaseApplication::copyrightTextsFollowTheHolder()
{
    QFETCH(QVariant, setting);
    QFETCH(bool, russianHolder);
    setHolder(setting);
    QCOMPARE(BaseApplication::getCopyrightHolder(), setting.isValid() ? setting.toString() : QStringLiteral("RU"));

    const QString russian = BaseApplication::getDisplayOrganizationName(QStringLiteral("RU"));
    const QString jointVenture = BaseApplication::getDisplayOrganizationName(QStringLiteral("XX"));
    QVERIFY(russian != jointVenture);
    const QString year = BaseApplication::getReleaseDate().toString(QStringLiteral("yyyy"));
    // The RU name must carry the release year, with its %1 placeholder substituted.
    QVERIFY(russian.contains(year));
    QVERIFY(!russian.contains(QLatin1String("%1")));
    // An empty key falls back to the holder from the settings, so the result follows the row.
    QCOMPARE(BaseApplication::getDisplayOrganizationName(QString()), russianHolder ? russian : jointVenture);

    const QString copyright = BaseApplication::getCopyright();
    QVERIFY(copyright.startsWith(russianHolder ? russian : jointVenture));
    QVERIFY(copyright.size() > russian.size() + 10); // the rights sentence follows
    QCOMPARE(BaseApplication::getCopyright(QString()), copyright);

    // A plus with country digits, a bracketed area code, then digit groups joined by hyphens, for
    // example +1 (22) 333-44.
    const QRegularExpression telephoneForm(QStringLiteral(R"(^\+\d+ \(\d+\) \d+(-\d+)+$)"));
    const QString russianPhone = BaseApplication::getOrganizationTelephone(QStringLiteral("RU"));
    const QString otherPhone = BaseApplication::getOrganizationTelephone(QStringLiteral("XX"));
    QVERIFY2(telephoneForm.match(russianPhone).hasMatch(), qPrintable(russianPhone));
    QVERIFY2(telephoneForm.match(otherPhone).hasMatch(), qPrintable(otherPhone));
    QVERIFY(russianPhone != otherPhone);
    QCOMPARE(BaseApplication::getOrganizationTelephone(QString()), russianHolder ? russianPhone : otherPhone);
}

void tst_BaseApplication::noticeClosesWithTheExecutablesYear()
{
    QTemporaryDir folder;
    // The probe runs with the executable's time set to mid-2023; the third line of its output
    // (empty if it printed fewer) is the notice, which must close with that year rather than the
    // current one.
    const QString notice = runApplicationProbe(folder.path(), QDateTime(QDate(2023, 6, 1), QTime(12, 0))).value(2);
    QVERIFY2(notice.contains(QLatin1String("2023")), qPrintable(notice));
    QVERIFY(!notice.contains(QString::number(QDate::currentDate().year())));
}

void tst_BaseApplication::picksDisplayNameByHolder_data()
{
    QTest::addColumn<QVariant>("holder");
    QTest::addColumn<QStringList>("names"); // holder key, name, holder key, name...
    QTest::addColumn<QString>("expected");
    // The display name is preset to this, so a row expecting it shows that
    // setApplicationDisplayNames left the name alone.
    const QString unchanged = QStringLiteral("unchanged");
    QTest::newRow("empty map") << QVariant() << QStringList() << unchanged;
    QTest::newRow("holder's entry") << QVariant(QStringLiteral("JV")) << QStringList {"RU", "Смета", "JV", "Estimate"}
                                    << QStringLiteral("Estimate");
    QTest::newRow("falls back to RU") << QVariant(QStringLiteral("JV")) << QStringList {"RU", "Смета"}
                                      << QStringLiteral("Смета");
    QTest::newRow("neither holder nor RU") << QVariant() << QStringList {"JV", "Estimate"} << unchanged;
}

void tst_BaseApplication::picksDisplayNameByHolder()
{
    QFETCH(QVariant, holder);
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    setHolder(holder);
    std::map<QString, QString> namesByHolder;
    // Pairs the flat list into a map; an unpaired last entry is ignored.
    for (int i = 0; i + 1 < names.size(); i += 2)
        namesByHolder[names.at(i)] = names.at(i + 1);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("unchanged"));
    // The rows expect the holder's entry, else the RU entry, else no change; an unset holder
    // defaults to RU, which is why the last row stays unchanged.
    app()->setApplicationDisplayNames(namesByHolder);
    QCOMPARE(QGuiApplication::applicationDisplayName(), expected);
}

void tst_BaseApplication::f1OpensOneHelpViewer()
{
    QWidget window;
    // With no help path and no filter installed yet, neither showHelp nor F1 may start a viewer.
    app()->showHelp();
    QTest::keyClick(&window, Qt::Key_F1);
    QVERIFY(app()->findChildren<QProcess *>().isEmpty()); // no help path, no filter: nothing happens

    app()->resourceDir = sandbox->path(QStringLiteral("resources"));
    app()->setHelpPath(QStringLiteral("guide"));
    app()->setHelpPath(QStringLiteral("guide")); // installing the filter twice still gives one viewer per F1
    QTest::keyClick(&window, Qt::Key_F1);
    // QTRY waits for the viewer, which starts asynchronously, to append its line.
    QTRY_COMPARE(viewerLog().size(), 1);
    QTest::keyClick(&window, Qt::Key_F1);
    QTRY_COMPARE(viewerLog().size(), 2);

    const QStringList log = viewerLog();
    const QString helpFile = sandbox->path(QStringLiteral("resources/guide.chm"));
    // Each log line is the pid, then the path, so the section from index 1 onward is the path the
    // viewer received.
    QCOMPARE(log.at(0).section(QLatin1Char(' '), 1), helpFile);
    QCOMPARE(log.at(1).section(QLatin1Char(' '), 1), helpFile);
    const QList<QProcess *> viewers = app()->findChildren<QProcess *>();
    // Only one viewer child remains: the second F1 replaced the first, and the first one's logged
    // pid must no longer belong to a live process.
    QCOMPARE(viewers.size(), 1);
    // The viewer's log line can come before Qt has taken note that the process started.
    QTRY_COMPARE(viewers.first()->state(), QProcess::Running);
    QCOMPARE(viewers.first()->processId(), log.at(1).section(QLatin1Char(' '), 0, 0).toLongLong());
    QVERIFY(!processAlive(log.at(0).section(QLatin1Char(' '), 0, 0).toLongLong()));
}

void tst_BaseApplication::otherKeysPassThrough()
{
    // With the filter installed, typing and keys other than an F1 press must still reach the
    // widget.
    app()->resourceDir = sandbox->path(QStringLiteral("resources"));
    app()->setHelpPath(QStringLiteral("guide"));
    QLineEdit edit;
    KeyRecorder recorder;
    edit.installEventFilter(&recorder);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    QTest::keyPress(&edit, Qt::Key_F2);
    QTest::keyRelease(&edit, Qt::Key_F1);
    QTest::keyPress(&edit, Qt::Key_F1);
    // The last two recorded events must be the F2 press and the F1 release; the F1 press after
    // them is never seen, so the filter swallows only F1 presses.
    QCOMPARE(recorder.seen.mid(recorder.seen.size() - 2),
             (QList<QPair<QEvent::Type, int>> {{QEvent::KeyPress, Qt::Key_F2}, {QEvent::KeyRelease, Qt::Key_F1}}));
}

void tst_BaseApplication::restoresEmbeddedDatabase_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("restored");
    // Each situation names how the folders are prepared below; restored says whether
    // restoreEmbeddedDatabase must report success.
    QTest::newRow("first restore creates the Database folder") << QStringLiteral("no working folder") << true;
    QTest::newRow("replaces the old file and drops its journal") << QStringLiteral("old file") << true;
    QTest::newRow("resource folder relative to the executable") << QStringLiteral("relative resources") << true;
    QTest::newRow("no pristine copy") << QStringLiteral("no pristine") << false;
    QTest::newRow("pristine copy cannot be read") << QStringLiteral("pristine is a folder") << false;
    QTest::newRow("working file cannot be replaced") << QStringLiteral("working is a folder") << false;
    QTest::newRow("Database folder cannot be made") << QStringLiteral("Database is a file") << false;
}

void tst_BaseApplication::restoresEmbeddedDatabase()
{
    QFETCH(QString, situation);
    QFETCH(bool, restored);

    QTemporaryDir resources;
    const QString working = SharedHelpers::getEmbeddedDatabaseFilePath();
    const QString workingFolder = QFileInfo(working).path();
    // Each row starts with no working folder, so nothing from an earlier row carries over.
    QDir(workingFolder).removeRecursively();
    // The relative row gives a path relative to the executable's folder, checking that the base
    // class resolves it from there.
    app()->resourceDir = situation == QLatin1String("relative resources")
        ? QDir(QCoreApplication::applicationDirPath()).relativeFilePath(resources.path())
        : resources.path();

    // Larger than one copy chunk, so that the copy loops.
    QByteArray pristine(200 * 1024 + 17, Qt::Uninitialized);
    // Random bytes, so a partial or reordered copy cannot match by chance.
    for (char &byte : pristine)
        byte = char(QRandomGenerator::global()->bounded(256));
    const QString pristinePath = resources.filePath(QStringLiteral("Database/kavro-ostiv.sqlite"));
    if (situation == QLatin1String("pristine is a folder"))
        QVERIFY(QDir().mkpath(pristinePath));
    else if (situation != QLatin1String("no pristine"))
        QVERIFY(writeFile(pristinePath, pristine));

    // Working-side setup: a folder where the file belongs, a file where its folder belongs, or an
    // old file with a stale journal beside it.
    const QByteArray old("old working file");
    if (situation == QLatin1String("working is a folder")) {
        QVERIFY(QDir().mkpath(working));
    } else if (situation == QLatin1String("Database is a file")) {
        QVERIFY(writeFile(workingFolder, old));
    } else if (situation != QLatin1String("no working folder")) {
        QVERIFY(writeFile(working, old));
        QVERIFY(writeFile(working + QLatin1String("-journal"), "stale journal"));
    }

    QCOMPARE(SharedDatabaseHelpers::restoreEmbeddedDatabase(), restored);
    // On success the file must hold exactly the pristine bytes and its journal must be gone; on
    // failure whatever stood at the working path must be untouched, journal included.
    if (restored) {
        QCOMPARE(readFile(working), pristine);
        QVERIFY(!QFile::exists(working + QLatin1String("-journal")));
    } else if (situation == QLatin1String("working is a folder")) {
        QVERIFY(QFileInfo(working).isDir());
    } else if (situation == QLatin1String("Database is a file")) {
        QCOMPARE(readFile(workingFolder), old);
    } else {
        QCOMPARE(readFile(working), old);
        QVERIFY(QFile::exists(working + QLatin1String("-journal")));
    }
    // No temporary copy is left behind.
    QCOMPARE(QDir(workingFolder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kavro-ostiv.sqlite.")),
             QStringList());
}

namespace {
using SharedDatabaseHelpersPrivate::RestoreStep;
// The step at which the interruption hook reports a stop; kept global because the hook is a
// captureless lambda.
RestoreStep stopAt = RestoreStep::CopyWritten;

// An SQLite file whose table t holds @p marker in its first row, then @p rows of filler. The new
// file lays out its pages unlike the old one (a table before t), as the real pristine copy does,
// so that old pages played back into it show.
bool makeDatabase(const QString &path, const QString &marker, int rows)
{
    bool ok = false;
    {
        // The connection lives in an inner block so every handle to it is gone before
        // removeDatabase runs, which Qt needs to drop a connection without a warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // Only the "new" marker gets the extra table first, so its pages lie differently from the
        // old file's.
        ok = QDir().mkpath(QFileInfo(path).path()) && db.open()
            && (marker != QLatin1String("new") || query.exec(QStringLiteral("CREATE TABLE other (y TEXT)")))
            && query.exec(QStringLiteral("CREATE TABLE t (x TEXT)")) && db.transaction()
            && query.exec(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(marker));
        // Each filler row holds 200 characters plus its index, so the 5000 rows of the old file
        // span many pages.
        for (int i = 0; ok && i < rows; ++i)
            ok = query.exec(
                QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString(200, QLatin1Char('f')) + QString::number(i)));
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// Opens @p path as the next user would (playing back whatever journal lies beside it) and tells
// whose file it is: the marker of an intact file, or what is wrong with it.
QString inspect(const QString &path)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // Checked in order: whether the file opens and passes quick_check, then whether any
        // uncommitted overwrite survived, then the marker in row 1; the result stays empty if that
        // last read fails.
        if (!db.open() || !query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
            result = QStringLiteral("unreadable: ") + query.lastError().text();
        else if (query.value(0).toString() != QLatin1String("ok"))
            result = QStringLiteral("damaged: ") + query.value(0).toString();
        else if (!query.exec(QStringLiteral("SELECT count(*) FROM t WHERE x = 'overwritten'")) || !query.next()
                 || query.value(0).toInt() != 0)
            result = QStringLiteral("holds a write that never committed");
        else if (query.exec(QStringLiteral("SELECT x FROM t WHERE rowid = 1")) && query.next())
            result = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return result;
}

QStringList leftovers(const QString &working)
{
    QStringList found;
    // The journal, WAL and shared-memory companions, plus the .restoring copy; any of them still
    // present after a finished restore counts as left over.
    for (const char *suffix : {"-journal", "-wal", "-shm", ".restoring"}) {
        if (QFile::exists(working + QLatin1String(suffix)))
            found.append(QLatin1String(suffix));
    }
    return found;
}
} // namespace

void tst_BaseApplication::restoreSurvivesInterruption_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("afterwards");
    // Only an interruption after the rename leaves the new file in place; every earlier step must
    // leave the old contents intact and without the uncommitted write.
    QTest::newRow("dies after writing the copy") << int(RestoreStep::CopyWritten) << QStringLiteral("old");
    QTest::newRow("dies after settling the old file") << int(RestoreStep::OldFileSettled) << QStringLiteral("old");
    QTest::newRow("dies after clearing its journal") << int(RestoreStep::CompanionsCleared) << QStringLiteral("old");
    QTest::newRow("dies after the rename") << int(RestoreStep::Renamed) << QStringLiteral("new");
}

void tst_BaseApplication::restoreSurvivesInterruption()
{
    QFETCH(int, step);
    QFETCH(QString, afterwards);
    QTemporaryDir resources;
    app()->resourceDir = resources.path();
    QVERIFY(makeDatabase(resources.filePath(QStringLiteral("Database/kavro-ostiv.sqlite")), QStringLiteral("new"), 10));
    const QString working = SharedHelpers::getEmbeddedDatabaseFilePath();
    QFile::remove(QFileInfo(working).path()); // an earlier case may have left a file in the folder's place
    QDir(QFileInfo(working).path()).removeRecursively();
    // The large old file makes the killed writer's update spill pages into it, so a real hot
    // journal is left.
    QVERIFY(makeDatabase(working, QStringLiteral("old"), 5000));

    // What a user restores over: a writer killed inside its transaction, whose journal is hot.
    QProcess writer;
    // The child updates every row and kills itself before committing; a crash exit and a non-empty
    // journal confirm that the journal is hot.
    writer.start(QStringLiteral(SQLITE_CHILD), {QStringLiteral("die-in-write"), working});
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo(working + QLatin1String("-journal")).size() > 0);

    stopAt = RestoreStep(step);
    // The hook stops the restore once it reaches the row's step and is cleared right after, so the
    // next restore runs to the end.
    SharedDatabaseHelpersPrivate::setRestoreInterruption([](RestoreStep reached) { return reached == stopAt; });
    const bool restored = SharedDatabaseHelpers::restoreEmbeddedDatabase();
    SharedDatabaseHelpersPrivate::setRestoreInterruption(nullptr);
    QVERIFY(!restored);
    // Opening the file plays back the hot journal, so what inspect reports is what the next user
    // would see.
    QCOMPARE(inspect(working), afterwards);

    // The next restore finishes the job and leaves nothing beside the file.
    QVERIFY(SharedDatabaseHelpers::restoreEmbeddedDatabase());
    QCOMPARE(inspect(working), QStringLiteral("new"));
    QCOMPARE(leftovers(working), QStringList());
}

// Everything under the sandbox is set in the environment before the application object is built,
// so the settings, data paths and help viewer the tests use all resolve into it.
int main(int argc, char **argv)
{
    Sandbox box;
    sandbox = &box;
    qputenv("XDG_CONFIG_DIRS", box.path(QStringLiteral("system")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", box.path(QStringLiteral("data")).toLocal8Bit());
    // The stand-in viewer notes its process id and the file it was given, then stays open.
    const QString viewer = box.path(QStringLiteral("viewer.sh"));
    writeFile(viewer, "#!/bin/sh\necho \"$$ $1\" >> \"$FAKE_VIEWER_LOG\"\nexec sleep 60\n");
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("OSTIV_HELP_VIEWER", viewer.toLocal8Bit());
    qputenv("FAKE_VIEWER_LOG", box.path(QStringLiteral("viewer.log")).toLocal8Bit());

    TestApplication app(argc, argv);
    // Set before any test runs, so every settings file and data path uses this name.
    TestApplication::setApplicationName(ApplicationName);
    tst_BaseApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_baseapplication.moc"
