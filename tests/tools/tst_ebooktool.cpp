#include "TestBook.h"
#include "common/AppError.h"
#include "bookcare/BookBackup.h"
#include "data/BookConnection.h"
#include "bookcare/BookSchema.h"
#include "data/BookTransaction.h"
#include "bookcare/TemporaryFiles.h"
#include "data/ywzxDM.h"

#include <QtTest>
#include <cerrno>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

// The companion tool, run as a program: it writes books that the query
// layer reads back.
class TestEbookTool : public QObject {
    Q_OBJECT
private slots:
    void createWritesAnEmptyBook();
    void createRefusesToOverwrite();
    void badInput();
    void helpAndOptionLikeWordsWriteNothing();
    void demoBook();
    void demoWithoutFortunes();
    void generateBeyondFiveDigits();
    void generateRefusesOutOfRangeNumbers();
    void generateWithoutLineBreaks();
    void noTemporaryFileLeftWhenKilled();
    void backupWhileSaving();
    void backupRefusesAndWaits();
    void backupFlushFailureLeavesNothing();
    void checkFindsEachProblem();
    void checkTriesTheIndexOnTheTexts_data();
    void checkTriesTheIndexOnTheTexts();
    void checkBoundsItsReport();
    void checkLeavesAnUnfinishedSaveAlone();
    void addressPasswordNeverShown_data();
    void addressPasswordNeverShown();
    void staleTemporaryFilesCleaned();

private:
    using Result = ToolRun;
    static Result tool(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        return runTool(args, env);
    }
    QTemporaryDir dir;
};

void TestEbookTool::createWritesAnEmptyBook()
{
    const QString path = dir.filePath("new.mdb");
    const Result r = tool({"create", path, "澜州档案"});
    QCOMPARE(r.code, 0);
    TywzxDMF dm;
    dm.ydconn.setDatabaseFile(path);
    dm.Query.setSql({"select * from ywzx_ywlb"});
    dm.Query.open();
    QCOMPARE(dm.Query.recordCount(), 1);
    QCOMPARE(dm.Query.fieldAsText("lbbh"), QString("00000"));
    QCOMPARE(dm.Query.fieldAsText("flbh"), QString("00000"));
    QCOMPARE(dm.Query.fieldAsText("lbmc"), QString("澜州档案"));
    QCOMPARE(dm.Query.fieldAsBytes("photoimage"), QByteArray("nil"));
    QCOMPARE(dm.Query.fieldAsText("checkimage"), QString("0"));
    dm.Query.setSql({"select count(*) from ywzx_ywnr"});
    dm.Query.open();
    QCOMPARE(dm.Query.firstFieldAsInteger(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"new.mdb"}));
}

void TestEbookTool::createRefusesToOverwrite()
{
    const QString path = dir.filePath("kept.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    const Result r = tool({"create", path, "x"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("已存在，不会覆盖"));
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
    QCOMPARE(tool({"demo", path}).code, 1);
}

void TestEbookTool::badInput()
{
    QCOMPARE(tool({}).code, 2);
    QCOMPARE(tool({"create", dir.filePath("a.mdb")}).code, 2);
    QCOMPARE(tool({"frobnicate"}).code, 2);
    const Result noFolder = tool({"create", dir.filePath("no/such/folder/b.mdb"), "x"});
    QCOMPARE(noFolder.code, 1);
    QVERIFY(noFolder.err.startsWith("ebook-tool: "));
    QDir(dir.path()).mkdir("ro");
    QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const Result readOnly = tool({"create", dir.filePath("ro/c.mdb"), "x"});
    if (::geteuid() != 0) {
        QCOMPARE(readOnly.code, 1);
        QVERIFY(QDir(dir.filePath("ro")).isEmpty(QDir::Files | QDir::Hidden));
    }
    QCOMPARE(tool({"create", dir.filePath("d.mdb"), " "}).code, 1);
}

// --help and -h print the usage and succeed; a word that starts with "-" and is no option of
// the command is refused with the usage. Either way no file appears where the tool runs.
void TestEbookTool::helpAndOptionLikeWordsWriteNothing()
{
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{"--help"}, 0}, {{"create", "a.mdb", "-h"}, 0}, {{"demo", "--help"}, 0},
        {{"generate", "-h", "--chapters", "2"}, 0}, {{"index", "--drop", "--help"}, 0}, {{"backup", "a.mdb", "b.mdb", "-h"}, 0},
        {{"check", "-h"}, 0}, {{"demo", "-"}, 2}, {{"create", "a.mdb", "--replace"}, 2},
        {{"generate", "--fanout", "--chapters", "2"}, 2}, {{"push", "--replace", "postgresql://u@h:1/d"}, 2},
        {{"index", "--drop"}, 2}, {{"index", "--drop", "--check"}, 2},
    };
    for (const auto &c : cases) {
        QTemporaryDir here;
        QProcess process;
        process.setWorkingDirectory(here.path());
        process.start(qEnvironmentVariable("EBOOK_TOOL"), c.args);
        QVERIFY(process.waitForFinished(60000));
        const QString what = c.args.join(' ');
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == c.code, qPrintable(what));
        const QByteArray usage = c.code ? process.readAllStandardError() : process.readAllStandardOutput();
        QVERIFY2(usage.contains("用法：ebook-tool create 文件"), qPrintable(what));
        QVERIFY2(c.code || process.readAllStandardError().isEmpty(), qPrintable(what));
        QVERIFY2(QDir(here.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), qPrintable(what));
    }
}

// Codes past 99,999: a capital letter and four base-36 digits, all unique,
// each chapter under the parent the fan-out gives.
void TestEbookTool::generateBeyondFiveDigits()
{
    const QString path = dir.filePath("big.mdb");
    QCOMPARE(tool({"generate", path, "--chapters", "100040", "--fanout", "1000", "--articles", "0", "--text-bytes", "0"})
                 .code,
             0);
    SqlFile book(path);
    QCOMPARE(book.scalar("select count(distinct lbbh) from ywzx_ywlb").toInt(), 100041);
    QCOMPARE(book.scalar("select count(*) from ywzx_ywlb where length(lbbh) <> 5").toInt(), 0);
    QCOMPARE(book.scalar("select lbbh from ywzx_ywlb where lbmc='第99999章'").toString(), QString("99999"));
    QCOMPARE(book.scalar("select lbbh from ywzx_ywlb where lbmc='第100000章'").toString(), QString("A0000"));
    QCOMPARE(book.scalar("select flbh from ywzx_ywlb where lbmc='第100036章'").toString(), QString("00100"));
    QCOMPARE(book.scalar("select lbbh from ywzx_ywlb where lbmc='第100036章'").toString(), QString("A0010"));
    QCOMPARE(tool({"generate", dir.filePath("too.mdb"), "--chapters", "1000000"}).code, 2);
}

void TestEbookTool::demoBook()
{
    // The message keeps the file name as it is, "%2" and all.
    const QString path = dir.filePath("demo%2.mdb");
    const Result r = tool({"demo", path, "--lang", "en"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("created %1: 120 chapters, 409 articles\n").arg(path));
    TestBook::Reader book(path);
    QCOMPARE(book.scalar("select lbmc from ywzx_ywlb where lbbh='00000' and flbh='00000'").toString(),
             QString("唐诗宋词选读"));
    QCOMPARE(book.scalar("select group_concat(lbmc, '|') from ywzx_ywlb where flbh='00000' and lbbh<>'00000'")
                 .toString(),
             QString("唐诗三百首|宋诗一百首"));
    // Poets in the order in which they first appear; 张九龄 opens the Tang poems.
    QCOMPARE(book.scalar("select lbmc from ywzx_ywlb where flbh='00001' order by id limit 1").toString(),
             QString("张九龄"));
    QCOMPARE(book.scalar("select count(*) from ywzx_ywnr").toInt(), 313 + 96);
    // A poem is an article under its poet, and the poet's text holds it.
    QCOMPARE(book.scalar("select c.lbmc from ywzx_ywnr a, ywzx_ywlb c where a.lbbh=c.lbbh and a.nrbt='感遇・其一'")
                 .toString(),
             QString("张九龄"));
    QCOMPARE(book.scalar("select ywnr from ywzx_ywnr where nrbt='感遇・其一'").toString().left(12),
             QString("兰叶春葳蕤，桂华秋皎洁。\r\n").left(12));
    QVERIFY(book.scalar("select ywnr from ywzx_ywlb where lbmc='张九龄'").toString().contains("兰叶春葳蕤，桂华秋皎洁。\r\n"));
    QCOMPARE(book.scalar("select count(*) from ywzx_ywlb where ywnr like '%\x1b%' or lbmc like '%\x1b%'").toInt(), 0);
    QCOMPARE(book.scalar("select count(*) from ywzx_ywnr where ywnr like '%\x1b%' or nrbt like '%\x1b%'").toInt(), 0);
    // The Song poets come without their life dates.
    QCOMPARE(book.scalar("select count(*) from ywzx_ywlb where lbmc like '%（%'").toInt(), 0);
    // Several chapters share words, for the full-text search.
    QVERIFY(book.scalar("select count(*) from ywzx_ywlb where ywnr like '%明月%'").toInt() >= 3);
    // Every chapter but the root has a parent that exists.
    QCOMPARE(book.scalar("select count(*) from ywzx_ywlb c where lbbh<>'00000' and not exists "
                         "(select 1 from ywzx_ywlb p where p.lbbh=c.flbh)").toInt(), 0);
}

void TestEbookTool::demoWithoutFortunes()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("EBOOK_FORTUNES_DIR", dir.filePath("nowhere"));
    const QString path = dir.filePath("nodemo.mdb");
    const Result r = tool({"demo", path}, env);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("fortunes-zh"), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!QFileInfo::exists(path));
}

void TestEbookTool::generateRefusesOutOfRangeNumbers()
{
    const QString path = dir.filePath("g%1.mdb");
    const struct {
        QString option, value, message;
    } cases[] = {
        {"--text-bytes", "-1", "--text-bytes takes a whole number from 0 to 100000000, not '-1'"},
        {"--word-percent", "150", "--word-percent takes a number from 0 to 100, not '150'"},
        {"--word-percent", "-10", "--word-percent takes a number from 0 to 100, not '-10'"},
        {"--word-percent", "nan", "--word-percent takes a number from 0 to 100, not 'nan'"},
        {"--chapters", "1.5", "--chapters takes a whole number from 0 to 999999, not '1.5'"},
        {"--fanout", "0", "--fanout takes a whole number from 1 to 99999, not '0'"},
        {"--articles", "%1", "--articles takes a whole number from 0 to 999999, not '%1'"},
    };
    for (const auto &c : cases) {
        const Result r = tool({"generate", path, c.option, c.value, "--lang", "en"});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("ebook-tool: " + c.message + "\nusage: "), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path));
    }
    const Result r = tool({"generate", path, "--chapters", "3", "--articles", "2", "--word-percent", "100", "--word", "x", "--lang=en"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString("created %1: 3 chapters (depth 1), 2 articles, the word in 3 chapters\n").arg(path));
    const Result wordless = tool({"generate", dir.filePath("w.mdb"), "--chapters", "3", "--articles", "2"});
    QCOMPARE(wordless.out, QString("已写出 %1：3 个章节（1 层），2 篇文章\n").arg(dir.filePath("w.mdb")));
}

// --no-breaks: each text one line, the word in it.
void TestEbookTool::generateWithoutLineBreaks()
{
    const QString path = dir.filePath("endless.mdb");
    QCOMPARE(tool({"generate", path, "--no-breaks", "--chapters", "2", "--articles", "0", "--text-bytes", "9000", "--word",
                   "黄鹤楼", "--word-percent", "100"}).code, 0);
    QCOMPARE(SqlFile(path).scalar("select count(*) from ywzx_ywlb where ywnr like '%黄鹤楼%' and length(ywnr) > 2000"
                                  " and not instr(ywnr, char(13)) and not instr(ywnr, char(10))").toInt(), 2);
}

// Killed while it writes (by a file size limit, an interrupt or a termination),
// the tool removes its temporary book and journal and ends by that signal.
void TestEbookTool::noTemporaryFileLeftWhenKilled()
{
    const QStringList big = {"--chapters", "99999", "--articles", "99999", "--text-bytes", "3000"};
    const struct {
        const char *name;
        QStringList args;
        int signal; // sent once the temporary book is there; 0: the size limit
    } cases[] = {
        {"demo over the size limit", {"demo"}, 0},
        {"generate over the size limit", QStringList{"generate"} + big, 0},
        {"generate interrupted", QStringList{"generate"} + big, SIGINT},
        {"generate terminated", QStringList{"generate"} + big, SIGTERM},
    };
    for (const auto &c : cases) {
        QTemporaryDir here;
        const auto files = [&] { return QDir(here.path()).entryList(QDir::Files | QDir::Hidden); };
        QProcess process;
        if (!c.signal)
            process.setChildProcessModifier([] {
                const rlimit limit{64 * 1024, 64 * 1024};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        QStringList args = c.args;
        args.insert(1, here.filePath("book.mdb"));
        process.start(qEnvironmentVariable("EBOOK_TOOL"), args);
        if (c.signal) {
            QTRY_VERIFY_WITH_TIMEOUT(!files().isEmpty(), 60000);
            ::kill(pid_t(process.processId()), c.signal);
        }
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitStatus() == QProcess::CrashExit, c.name);
        QVERIFY2(files().isEmpty(), qPrintable(QString(c.name) + ": " + files().join(' ')));
    }
}

// Temporary books of dead processes of this host (kill -9 runs no handler)
// go when the tool next writes into their folder; others stay.
void TestEbookTool::staleTemporaryFilesCleaned()
{
    QTemporaryDir here;
    const QString mine = BookSchema::temporaryPathFor(here.filePath("book.mdb")); // a live process
    TemporaryFiles::forget(mine);
    QProcess ended;
    ended.start("true");
    QVERIFY(ended.waitForStarted());
    const QString pid = QString::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    const QString own = QString("-%1.").arg(getpid());
    const QString dead = QString(mine).replace(own, "-" + pid + ".");
    const QString elsewhere = QString(dead).replace(TemporaryFiles::ownerTag().section('-', 0, 0) + "-", "otherhost-");
    // Checked after the dead one (names in order): process 1 lives.
    const QString init = here.filePath(QFileInfo(mine).fileName().replace(".book.", ".zbook.").replace(own, "-1."));
    QVERIFY(dead != mine && elsewhere != dead && init.contains("-1."));
    for (const QString &path : {mine, dead, dead + "-journal", elsewhere, init, here.filePath(".notes.tmp")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(tool({"create", here.filePath("new.mdb"), "书"}).code, 0);
    QStringList expected = {QFileInfo(mine).fileName(), QFileInfo(elsewhere).fileName(), QFileInfo(init).fileName(),
                            ".notes.tmp", "new.mdb"};
    expected.sort();
    QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// The other process of backupWhileSaving: for each line read, save n (1,
// 2, ...) as one transaction, an article more and the root's text n, and
// print n once saved.
int saveLoop(const QString &path)
{
    BookConnection book;
    book.setDatabaseFile(path);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    for (int n = 1; !in.readLine().isEmpty(); ++n) {
        BookTransaction save(book);
        BookSchema::exec(book.database(), "insert into ywzx_ywnr (nrbh, lbbh, ywnr) values (?, '00000', ?)",
                         {QString::number(n), QString(2000, QChar(0x4e00 + n % 100))});
        BookSchema::exec(book.database(), "update ywzx_ywlb set ywnr = ? where lbbh = '00000'", {QString::number(n)});
        save.commit();
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    return 0;
}

// Each copy is sound and holds one state, no older than the last save
// acknowledged before the backup began.
void TestEbookTool::backupWhileSaving()
{
    const QString book = dir.filePath("busy.mdb");
    // Large enough that a plain file copy meets saves in its middle.
    QCOMPARE(tool({"generate", book, "--no-index", "--chapters", "8000", "--articles", "0", "--text-bytes", "4000"}).code, 0);
    QProcess saver;
    saver.start(QCoreApplication::applicationFilePath(), {"--save-loop", book});
    int acknowledged = 0;
    for (int round = 0; round < 30; ++round) {
        saver.write(QByteArray(20, '\n')); // the backup runs while these are saved
        QVERIFY(saver.waitForReadyRead(30000));
        while (saver.canReadLine())
            acknowledged = saver.readLine().trimmed().toInt();
        const QString copy = dir.filePath(QString("copy%1.mdb").arg(round));
        const Result r = tool({"backup", book, copy});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(book + " → " + copy), qPrintable(r.out)); // what was copied where
        SqlFile backup(copy);
        QCOMPARE(backup.scalar("pragma integrity_check").toString(), QString("ok"));
        const int saved = backup.scalar("select ywnr from ywzx_ywlb where lbbh = '00000'").toInt();
        QCOMPARE(backup.scalar("select count(*) from ywzx_ywnr").toInt(), saved);
        QFile::remove(copy);
        QVERIFY2(saved >= acknowledged, qPrintable(QString("%1 < %2").arg(saved).arg(acknowledged)));
    }
    saver.closeWriteChannel();
    QVERIFY(saver.waitForFinished(30000));
}

// An existing target is kept; a book locked by a writer past the busy
// timeout is reported, and no copy or half copy is left.
void TestEbookTool::backupRefusesAndWaits()
{
    QTemporaryDir here;
    const QString book = here.filePath("book.mdb"), kept = here.filePath("kept.mdb");
    QCOMPARE(tool({"create", book, "备份"}).code, 0);
    QCOMPARE(tool({"create", kept, "旧备份"}).code, 0);
    const Result over = tool({"backup", book, kept});
    QCOMPARE(over.code, 1);
    QVERIFY2(over.err.contains("已存在，不会覆盖"), qPrintable(over.err));
    QCOMPARE(SqlFile(kept).scalar("select lbmc from ywzx_ywlb").toString(), QString("旧备份"));
    SqlFile writer(book);
    writer.exec("begin exclusive");
    const Result busy = tool({"backup", book, here.filePath("new.mdb")});
    writer.exec("rollback");
    QCOMPARE(busy.code, 1);
    QVERIFY2(busy.err.contains("正有人保存"), qPrintable(busy.err));
    QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"book.mdb", "kept.mdb"}));
    // A book in WAL mode keeps its latest saves beside the file: copied too.
    writer.exec("pragma journal_mode = wal");
    writer.exec("update ywzx_ywlb set lbmc = '新名'");
    QCOMPARE(tool({"backup", book, here.filePath("wal.mdb")}).code, 0);
    QCOMPARE(SqlFile(here.filePath("wal.mdb")).scalar("select lbmc from ywzx_ywlb").toString(), QString("新名"));
}

// SQLite's complaints about its API used wrongly (a connection closed twice), counted from the start.
int sqliteMisuses = 0;
void countMisuse(void *, int code, const char *)
{
    if ((code & 0xff) == SQLITE_MISUSE)
        ++sqliteMisuses;
}

// A disk that fails the flush: reported, no copy left, the book's
// connection closed once (SQLite logs a second close as misuse).
void TestEbookTool::backupFlushFailureLeavesNothing()
{
    QTemporaryDir here;
    QCOMPARE(tool({"create", here.filePath("book.mdb"), "备份"}).code, 0);
    const int misusesBefore = sqliteMisuses;
    const auto failing = BookBackup::syncFile.replace([](int) { return errno = EIO, -1; });
    try {
        BookBackup::write(here.filePath("book.mdb"), here.filePath("copy.mdb"));
        QFAIL("the backup succeeded");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(std::strerror(EIO)), qPrintable(error.message()));
    }
    QCOMPARE(sqliteMisuses, misusesBefore);
    QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"book.mdb"}));
}

// One book with each kind of problem, each found once (file and server);
// a sound book and one that cannot be read give their own exit codes.
void TestEbookTool::checkFindsEachProblem()
{
    TestBook book;
    const bool file = !TestBook::onServer();
    if (file)
        QCOMPARE(tool({"index", book.path()}).code, 0);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&png, "PNG");
    book.chapter(2, "00001", "卷一", "00000", "正文");
    book.chapter(3, "00002", "卷二", "00001");
    book.exec("update ywzx_ywlb set photoimage = ?, checkimage = '1' where lbbh = '00002'", {png.data()});
    book.article("A0001", "篇一", "00001", "文");
    const Result sound = tool({"check", book.path()});
    QCOMPARE(sound.code, 0);
    QCOMPARE(sound.out, QString("检查完毕：3 个章节、1 篇文章，未发现问题。\n"));

    const struct {
        bool fileOnly;
        QStringList seed;
        QString line; // a regular expression
    } cases[] = {
        // The first row read (id 0, before the root): its own head.
        {false, {"insert into ywzx_ywlb (id, lbbh, flbh) values (0, '00010', '99999')",
                 "insert into ywzx_ywlb (id, lbbh, flbh) values (11, '00011', '00010')",
                 "insert into ywzx_ywnr (nrbh, lbbh) values ('A0010', '00010')",
                 "insert into ywzx_ywnr (nrbh, lbbh) values ('A0011', '00011')"},
         "ywzx_ywlb id 0 编码 00010：上级编码 99999 不存在，它和其下 1 个章节、2 篇文章在树中看不到；.*"},
        {false, {"insert into ywzx_ywlb (id, lbbh, flbh) values (21, '00021', '00020')",
                 "insert into ywzx_ywlb (id, lbbh, flbh) values (20, '00020', '00021')",
                 "insert into ywzx_ywlb (id, lbbh, flbh) values (22, '00022', '00021')",
                 "insert into ywzx_ywnr (nrbh, lbbh) values ('A0022', '00022')"},
         "ywzx_ywlb id 20 编码 00020：上级编码绕成环（00020 → 00021 → 00020），环上 2 个章节及其下 1 个章节、1 篇文章.*"},
        {false, {"insert into ywzx_ywnr (nrbh, lbbh) values ('A0099', '77777')"},
         "ywzx_ywnr id \\d+ 编码 A0099：所属章节 77777 不存在.*"},
        {false, {"update ywzx_ywlb set photoimage = 'GIF89a' where lbbh = '00001'"},
         "ywzx_ywlb id 2 编码 00001：照片（photoimage，6 字节）不是可读的图片.*"},
        {true, {"insert into ywzx_ywlb (id, lbbh, flbh) values (30, '00001', '00000')"},
         "ywzx_ywlb id 30 编码 00001：编码与 id 2 重复.*"},
        {true, {"insert into ywzx_ywnr (nrbh, lbbh) values ('A0001', '00001')"}, "ywzx_ywnr id \\d+ 编码 A0001：编码与 id 1 重复.*"},
        {true, {"update ywzx_ywlb set lbmc = cast(x'e4b8' as text) where lbbh = '00002'"},
         "ywzx_ywlb id 3 编码 00002：名称（lbmc）不是有效的 UTF-8 文字.*"},
        {true, {"update ywzx_ywnr set ywnr = cast(x'ff41' as text) where nrbh = 'A0010'"},
         "ywzx_ywnr id \\d+ 编码 A0010：正文（ywnr）不是有效的 UTF-8 文字.*"},
        {true, {"update ywzx_ywnr set xgrq = '2024-13-45' where id = 1"},
         "ywzx_ywnr id 1 编码 A0001：修改日期（xgrq）“2024-13-45”不能转换为日期.*"},
        {true, {"delete from ywzx_ywlb_fts_key where lbbh = '00022'"}, "ywzx_ywlb_fts：全文索引与章节正文不一致.*"},
        {true, {"pragma writable_schema = on",
                "update sqlite_master set sql = 'CREATE INDEX ywzx_ywnr_nrbh ON ywzx_ywnr (nrbt)' where name = 'ywzx_ywnr_nrbh'"},
         "完整性检查：.*ywzx_ywnr_nrbh.*"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        if (c.fileOnly && !file)
            continue;
        for (const QString &statement : c.seed)
            book.exec(statement);
        expected << c.line;
    }
    const Result r = tool({"check", book.path()});
    QCOMPARE(r.code, 1);
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    const QString summary = lines.takeLast();
    QVERIFY2(summary.endsWith(QString("发现 %1 处问题。").arg(lines.size())), qPrintable(summary));
    for (const QString &pattern : expected) {
        const QRegularExpression re("^" + pattern + "$");
        QVERIFY2(!lines.filter(re).isEmpty(), qPrintable(pattern + "\n" + r.out));
        QVERIFY2(pattern.startsWith("完整性") || lines.filter(re).size() == 1, qPrintable(pattern + "\n" + r.out));
        lines.removeIf([&](const QString &l) { return re.match(l).hasMatch(); });
    }
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    QCOMPARE(tool({"check", dir.filePath("missing.mdb")}).code, 2);
}

void TestEbookTool::checkTriesTheIndexOnTheTexts_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<bool>("right");
    QTest::newRow("lookup table emptied") << "delete from ywzx_ywlb_fts_idx" << false;
    QTest::newRow("a text that starts with no UTF-8")
        << "update ywzx_ywlb set ywnr = cast(x'ff' as text) || ywnr where lbbh = '00001'" << true;
    QTest::newRow("a text of separators only") << "update ywzx_ywlb set ywnr = ' ,' where lbbh = '00001'" << true;
}

// An index that holds every term but finds nothing (its lookup table
// emptied) is found by "check" and rebuilt by "index --check"; a text whose
// start is no term of the index raises no alarm.
void TestEbookTool::checkTriesTheIndexOnTheTexts()
{
    QFETCH(QString, seed);
    QFETCH(bool, right);
    // A book large enough for an index of many pages (one page needs no
    // lookup table).
    const QString book = dir.filePath("tries.mdb");
    QFile::remove(book);
    QCOMPARE(tool({"demo", book}).code, 0);
    SqlFile(book).exec(seed);
    const QString line = "ywzx_ywlb_fts：全文索引与章节正文不一致";
    QCOMPARE(tool({"check", book}).out.contains(line), !right);
    const Result repaired = tool({"index", "--check", book, "--lang", "en"});
    QCOMPARE(repaired.code, 0);
    QCOMPARE(repaired.out.contains("is right"), right);
    QVERIFY(!tool({"check", book}).out.contains(line));
}

// A cycle of 3,000 chapters, 30 chapters and 2,500 articles whose parent is
// missing, and exactly as many duplicates as are printed of a kind.
void TestEbookTool::checkBoundsItsReport()
{
    const QString path = dir.filePath("hostile.mdb");
    QCOMPARE(tool({"create", path, "环"}).code, 0);
    const QString rows = "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) insert into %2";
    SqlFile(path).exec(rows.arg(QString::number(3000), "ywzx_ywlb (id, lbbh, flbh) select 100 + i, 'C' || i, 'C' || (i % 3000 + 1) from n"));
    SqlFile(path).exec(rows.arg(QString::number(30), "ywzx_ywlb (id, lbbh, flbh) select 5000 + i, 'D' || i, 'X' || i from n"));
    SqlFile(path).exec(rows.arg(QString::number(2500), "ywzx_ywnr (nrbh, lbbh) select 'A' || i, '99999' from n"));
    SqlFile(path).exec(rows.arg(QString::number(20), "ywzx_ywnr (nrbh, lbbh) select 'A' || i, '00000' from n"));
    const Result r = tool({"check", path});
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20 + 1 + 1 + 20 + 1 + 20 + 1);
    QCOMPARE(lines.at(20), QString("……另有 10 处上级编码不存在的章节未列出（共 30 处）"));
    QVERIFY2(lines.at(21).startsWith("ywzx_ywlb id 101 编码 C1：上级编码绕成环（C1 → C2 → C3 → C4 → C5 → C6 → C7 → C8 → "
                                     "C9 → C10 → … → C1），环上 3000 个章节"), qPrintable(lines.at(21)));
    QCOMPARE(lines.at(42), QString("……另有 2480 处所属章节不存在的文章未列出（共 2500 处）"));
    QVERIFY(lines.at(62).contains("编码 A20：编码与 id 20 重复"));
    QCOMPARE(lines.last(), QString("检查完毕：3031 个章节、2520 篇文章，发现 2551 处问题。"));
}

// A sound book left with a crashed save's journal: check, which only reads,
// says so with its own exit code and leaves the journal; the way out it
// names (a backup, which may write) rolls the save back.
void TestEbookTool::checkLeavesAnUnfinishedSaveAlone()
{
    const QString path = dir.filePath("saved.mdb"), hot = dir.filePath("hot.mdb");
    QCOMPARE(tool({"create", path, "保存"}).code, 0);
    {
        SqlFile writer(path);
        writer.exec("pragma synchronous = off"); // the journal's header is written at once
        writer.exec("begin");
        writer.exec("update ywzx_ywlb set lbmc = '半途'");
        QVERIFY(QFile::copy(path, hot) && QFile::copy(path + "-journal", hot + "-journal"));
        writer.exec("rollback");
    }
    const Result r = tool({"check", hot});
    QCOMPARE(r.code, 3);
    for (const QString &said : {QString("上一次保存没有完成"), hot + "-journal", QString("这不说明书有问题"),
                                QString("ebook-tool backup %1 ").arg(hot)})
        QVERIFY2(r.err.contains(said), qPrintable(said + "\n" + r.err));
    QVERIFY(QFileInfo(hot + "-journal").size() > 0);
    QCOMPARE(tool({"backup", hot, dir.filePath("hot-copy.mdb")}).code, 0);
    QCOMPARE(tool({"check", hot}).code, 0);
}

// No message, of the tool or the reader, says the password of a
// postgresql:// address, whether it parses or no server answers.
void TestEbookTool::addressPasswordNeverShown_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no server") << "postgresql://staff:Pw-3cr1t@127.0.0.1:1/ebook" << "staff:******@127.0.0.1:1/ebook";
    QTest::newRow("no port number") << "postgres://staff:Pw-3c@r1t@host:x/ebook" << "staff:******@host:x/ebook";
    QTest::newRow("no database") << "postgresql://staff:Pw-3c@r1t@host/?password=Pw-3c@r1t"
                                 << "staff:******@host/?password=******";
}

void TestEbookTool::addressPasswordNeverShown()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    BookConnection reader;
    reader.setDatabaseFile(address);
    QString message;
    try {
        reader.open();
    } catch (const AppError &error) {
        message = error.message();
    }
    for (const QString &said : {tool({"check", address}).err, message})
        QVERIFY2(said.contains(shown) && !said.contains("r1t"), qPrintable(said));
}

int main(int argc, char **argv)
{
    sqlite3_config(SQLITE_CONFIG_LOG, countMisuse, nullptr); // before SQLite's first use
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return saveLoop(QString::fromLocal8Bit(argv[2]));
    TestEbookTool test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ebooktool.moc"
