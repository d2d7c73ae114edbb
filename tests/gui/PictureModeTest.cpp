// Pictures from the command line: the options, and the real programs run as
// a user runs them, with no display server (DISPLAY unset), the user's
// settings in a folder of the test's own.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/PictureMode.h"
#include "view/OpenGLTrackView.h"

namespace {

// Builds the argument vector as the program receives it. Element 0 is the program name, so the
// parser under test sees the options from index 1 on, as in a real argv.
std::vector<std::wstring> Args(std::initializer_list<const wchar_t*> list) {
  std::vector<std::wstring> arguments{L"PilvoStlViewer"};
  for (const wchar_t* item : list) arguments.emplace_back(item);
  return arguments;
}

// An option counts only by its exact name, in the separate or "=" form, and only before "--". So
// "--outputs", or a file named "--output" after "--", asks for no picture. Any one of --output,
// --size or --view is enough to ask for one, as in "part.stl --size 10x10".
TEST(PictureOptions, WhichCommandLinesAskForAPicture) {
  struct Case {
    std::vector<std::wstring> arguments;
    bool picture;
  };
  const Case cases[] = {
      {Args({}), false},
      {Args({L"part.stl"}), false},
      {Args({L"--output", L"a.png", L"part.stl"}), true},
      {Args({L"--output=a.png", L"part.stl"}), true},
      {Args({L"part.stl", L"--size", L"10x10"}), true},
      {Args({L"--view=top", L"part.stl"}), true},
      // A file that happens to be called like an option, after "--".
      {Args({L"--", L"--output"}), false},
      {Args({L"--outputs", L"part.stl"}), false},
  };
  for (const Case& c : cases) {
    // The streamed text names the first argument after the program name, or nothing for the empty
    // case, so a failure shows which command line went wrong.
    EXPECT_EQ(IsPictureCommandLine(c.arguments), c.picture)
        << QString::fromStdWString(c.arguments.size() > 1 ? c.arguments[1] : L"").toStdString();
  }
}

TEST(PictureOptions, ValuesAreReadInBothFormsAndDefaultsFillTheRest) {
  PictureRequest request;
  QString error;
  // With only --output given, the size falls back to 1000 x 720 and the view to the isometric one.
  // Files on both sides of an option are collected in their order.
  ASSERT_TRUE(ParsePictureRequest(Args({L"a.stl", L"--output", L"out.png", L"b.stl"}), request, error))
      << error.toStdString();
  EXPECT_EQ(request.output, QStringLiteral("out.png"));
  EXPECT_EQ(request.width, 1000);
  EXPECT_EQ(request.height, 720);
  EXPECT_EQ(request.view, PictureRequest::kViewIso);
  EXPECT_EQ(request.files, (std::vector<std::wstring>{L"a.stl", L"b.stl"}));

  // 8192 is still accepted as a width (8193 is refused below) and a height of 1 is allowed. After
  // "--" a name starting with dashes is a file.
  ASSERT_TRUE(ParsePictureRequest(
      Args({L"--output=o.png", L"--size=8192x1", L"--view=right", L"--", L"--odd.stl"}), request, error))
      << error.toStdString();
  EXPECT_EQ(request.output, QStringLiteral("o.png"));
  EXPECT_EQ(request.width, 8192);
  EXPECT_EQ(request.height, 1);
  EXPECT_EQ(request.view, COpenGLTrackView::kViewRight);
  EXPECT_EQ(request.files, (std::vector<std::wstring>{L"--odd.stl"}));

  // Each name maps to the view's direction constant, apart from "iso", which uses the request's
  // own constant. Names are matched case by case: "Top" is refused below.
  const std::pair<const wchar_t*, int> views[] = {
      {L"top", COpenGLTrackView::kViewTop},     {L"bottom", COpenGLTrackView::kViewBottom},
      {L"front", COpenGLTrackView::kViewFront}, {L"back", COpenGLTrackView::kViewBack},
      {L"left", COpenGLTrackView::kViewLeft},   {L"right", COpenGLTrackView::kViewRight},
      {L"iso", PictureRequest::kViewIso}};
  for (const auto& [name, view] : views) {
    ASSERT_TRUE(
        ParsePictureRequest(Args({L"--output", L"o.png", L"--view", name, L"a.stl"}), request, error));
    EXPECT_EQ(request.view, view) << QString::fromWCharArray(name).toStdString();
  }
}

TEST(PictureOptions, BadOptionsAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::wstring> arguments;
    const char* message;
  };
  // The message is checked as a substring, so "--size は" stands for every size complaint: zero,
  // over 8192 on one side, negative, a missing or extra "x" part, or no width.
  const Case cases[] = {
      {Args({L"a.stl"}), "--output で画像ファイルを指定してください"},
      {Args({L"--output", L"o.png"}), "描くファイルがありません"},
      {Args({L"a.stl", L"--output"}), "--output の後に値がありません"},
      {Args({L"--output=", L"a.stl"}), "--output に画像ファイルの名前がありません"},
      {Args({L"--output", L"o.png", L"--size", L"0x0", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--size", L"100000x100000", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--size", L"8193x10", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--size", L"-5x10", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--size", L"640", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--size", L"640x480x2", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--size", L"x480", L"a.stl"}), "--size は"},
      {Args({L"--output", L"o.png", L"--view", L"Top", L"a.stl"}), "--view は"},
      {Args({L"--output", L"o.png", L"--colour", L"red", L"a.stl"}), "知らないオプションです: --colour"},
  };
  for (const Case& c : cases) {
    PictureRequest request;
    QString error;
    // Failure and reason are checked separately, so a parse that fails with the wrong text still
    // shows both the expected and the actual message.
    EXPECT_FALSE(ParsePictureRequest(c.arguments, request, error)) << c.message;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString() << " / " << c.message;
  }
}

// ---- the programs, headless ------------------------------------------------------

struct ProgramRun {
  // Stays -1 when the run timed out; Picture sets -2 for a crash and otherwise the process's own
  // exit code.
  int exitCode = -1;
  QString errors;
};

// Each test gets its own temporary home folder, removed with its contents when the fixture is
// destroyed. The programs run by Picture keep their settings there and the tests write their
// pictures there.
class PictureProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // The settings file is config/<organisation folder>/<product>.conf under the home, the folder
    // that XDG_CONFIG_HOME points to in Picture. Creating it here lets a test put a settings file
    // in place before the run.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/Quandel"))));
  }

  // The user's settings of the product, as the program keeps them.
  QString SettingsFile(const QString& product) const {
    return home.filePath(QStringLiteral("config/Quandel/%1.conf").arg(product));
  }
  QString Out(const QString& name) const { return home.filePath(name); }

  // Runs the program with the arguments in a child process and waits up to 60 s. On a timeout it
  // kills the child and waits again so it is reaped, returning exit code -1 and "did not finish".
  ProgramRun Picture(const QString& program, const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As on a build server: no X server, no Wayland, no platform chosen.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // With XDG_CONFIG_HOME inside the temporary home, the run reads and writes this test's
    // settings and never the real user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished();
      run.errors = QStringLiteral("did not finish");
      return run;
    }
    // After a crash the exit code has no meaning, so it is mapped to -2, apart from any code the
    // program returns itself.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    // Only standard error is kept. Failing cases look for their reason in it, and successful runs
    // must leave it empty.
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

  QTemporaryDir home;
};

// PILVO_SAMPLES_DIR is a string literal, so it joins "/" at compile time before the sample's name
// is appended.
QString Sample(const char* name) { return QStringLiteral(PILVO_SAMPLES_DIR "/") + QString::fromLatin1(name); }

// Returns the whole content, or an empty array when the file cannot be opened, so comparing a
// missing file with real bytes fails.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(PictureProgramTest, APictureIsDrawnWithTheUsersSettingsWhichStayAsTheyWere) {
  // The background the user chose, a dark blue-grey.
  const QByteArray settings =
      "[OpenGLBaseView]\nClearColor_R=0.200000\nClearColor_G=0.400000\nClearColor_B=0.600000\n";
  QFile file(SettingsFile(QStringLiteral("Pilvo Stl Viewer")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(settings);
  file.close();

  const QString out = Out(QStringLiteral("bracket.png"));
  const ProgramRun run =
      Picture(QStringLiteral(PILVO_STL_VIEWER),
              {QStringLiteral("--output"), out, QStringLiteral("--size"), QStringLiteral("320x240"),
               QStringLiteral("--view"), QStringLiteral("top"), Sample("bracket.stl")});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();

  QImage image(out);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(320, 240));
  // The chosen background 0.2, 0.4, 0.6 times 255 gives 51, 102, 153. Pixel (2, 2) lies in a
  // corner that the fitted part does not reach.
  const QRgb background = qRgb(51, 102, 153);
  EXPECT_EQ(image.pixel(2, 2), background) << std::hex << image.pixel(2, 2);
  // The bracket (100 x 60 mm) fills the middle, between its two holes.
  EXPECT_NE(image.pixel(160, 120), background);
  // Counts every pixel that differs from the background. At 320 x 240 the part must cover more
  // than 7680 of them.
  int part = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) part += image.pixel(x, y) != background;
  EXPECT_GT(part, 320 * 240 / 10) << "the fitted part covers a good share of the picture";

  // The settings file must read back byte for byte: the run neither stored its own view settings
  // nor rewrote the user's.
  EXPECT_EQ(Bytes(SettingsFile(QStringLiteral("Pilvo Stl Viewer"))), settings)
      << "nothing of the run is written to the user's settings";
}

TEST_F(PictureProgramTest, EveryViewDirectionShowsThePartFromItsOwnSide) {
  const char* const views[] = {"top", "bottom", "front", "back", "left", "right", "iso"};
  QSet<QByteArray> pictures;
  for (const char* view : views) {
    const QString out = Out(QStringLiteral("%1.png").arg(QLatin1String(view)));
    // The assembly is asymmetric on every axis.
    const ProgramRun run =
        Picture(QStringLiteral(PILVO_STL_VIEWER),
                {QStringLiteral("--output"), out, QStringLiteral("--size"), QStringLiteral("160x120"),
                 QStringLiteral("--view"), QLatin1String(view), Sample("assembly.stl")});
    ASSERT_EQ(run.exitCode, 0) << view << ": " << run.errors.toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(160, 120)) << view;
    // The raw pixel bytes of each picture are hashed with SHA-1 into a set, where equal pictures
    // collapse. Seven entries therefore mean all seven directions gave different pictures.
    pictures.insert(QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes())),
        QCryptographicHash::Sha1));
  }
  EXPECT_EQ(pictures.size(), 7) << "each direction gives a picture of its own";
}

TEST_F(PictureProgramTest, TheNcProductDrawsTooAndSeveralFilesGoIntoOnePicture) {
  const QString one = Out(QStringLiteral("one.png")), two = Out(QStringLiteral("two.png"));
  const ProgramRun first =
      Picture(QStringLiteral(PILVO_NC_VIEWER),
              {QStringLiteral("--output"), one, QStringLiteral("--size=200x150"), Sample("ring.stl")});
  ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
  const ProgramRun second = Picture(QStringLiteral(PILVO_NC_VIEWER),
                                    {QStringLiteral("--output"), two, QStringLiteral("--size=200x150"),
                                     Sample("ring.stl"), Sample("bracket.stl")});
  ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
  EXPECT_EQ(QImage(one).size(), QSize(200, 150));
  // The second run draws the ring and the bracket together. Its picture must differ from the ring
  // alone, which shows the second file was drawn and not ignored.
  EXPECT_NE(QImage(one), QImage(two));
}

TEST_F(PictureProgramTest, BadInputSaysWhyExitsWithOneAndLeavesNoPicture) {
  const QString garbage = Out(QStringLiteral("garbage.stl"));
  {
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
  }
  // A binary STL of no facets.
  const QString empty = Out(QStringLiteral("empty.stl"));
  {
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 84 bytes are an 80-byte binary STL header plus a 4-byte facet count, here zero.
    file.write(QByteArray(84, '\0'));
  }
  const QString out = Out(QStringLiteral("out.png"));
  struct Case {
    QStringList arguments;
    const char* message;
    // A path the failed run must not leave behind. It is empty where the path exists anyway, as
    // for the home folder given as the output.
    QString mustNotExist;
  };
  const QString ring = Sample("ring.stl");
  // The first case names an output inside folders that do not exist; the run must not create the
  // "no" folder either.
  const Case cases[] = {
      {{QStringLiteral("--output"), Out(QStringLiteral("no/such/folder/a.png")), ring},
       "出力先のフォルダがありません",
       Out(QStringLiteral("no"))},
      // A place nobody may write, root included.
      {{QStringLiteral("--output"), QStringLiteral("/proc/pilvo-picture.png"), ring},
       "出力先に書き込めません",
       QStringLiteral("/proc/pilvo-picture.png")},
      {{QStringLiteral("--output"), home.path(), ring}, "出力先はフォルダです", QString()},
      {{QStringLiteral("--output"), out, QStringLiteral("--size"), QStringLiteral("0x0"), ring},
       "--size は",
       out},
      {{QStringLiteral("--output"), out, QStringLiteral("--size"), QStringLiteral("100000x100000"), ring},
       "--size は",
       out},
      {{QStringLiteral("--output"), out, garbage}, "ファイル読み込み失敗", out},
      {{QStringLiteral("--output"), out, Out(QStringLiteral("missing.stl"))}, "ファイル読み込み失敗", out},
      // One good file and one bad: no picture of half the scene.
      {{QStringLiteral("--output"), out, ring, garbage}, "ファイル読み込み失敗", out},
      {{QStringLiteral("--output"), out, home.path()}, "ファイル読み込み失敗", out},
      {{QStringLiteral("--output"), out, empty}, "ファイル読み込み失敗", out},
      {{QStringLiteral("--output"), out, QStringLiteral("--view"), QStringLiteral("diagonal"), ring},
       "--view は",
       out},
      {{QStringLiteral("--output"), out}, "描くファイルがありません", out},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Picture(QStringLiteral(PILVO_STL_VIEWER), c.arguments);
    const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
    // Every bad input must end with exit code 1 and its reason on standard error, not with a crash
    // (-2) or a timeout (-1).
    EXPECT_EQ(run.exitCode, 1) << what << "\n" << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << what << "\n"
                                                                   << run.errors.toStdString();
    if (!c.mustNotExist.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(c.mustNotExist)) << what;
    }
  }
  // Nothing half-written stays behind either.
  EXPECT_EQ(QDir(home.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("empty.stl"), QStringLiteral("garbage.stl")}));
}

TEST_F(PictureProgramTest, AFailedRunKeepsThePictureThatWasThere) {
  const QString out = Out(QStringLiteral("kept.png"));
  const ProgramRun good =
      Picture(QStringLiteral(PILVO_STL_VIEWER),
              {QStringLiteral("--output"), out, QStringLiteral("--size=64x48"), Sample("ring.stl")});
  ASSERT_EQ(good.exitCode, 0) << good.errors.toStdString();
  // The good run's bytes are kept for the comparison; a non-empty result proves the first picture
  // was written.
  const QByteArray before = Bytes(out);
  ASSERT_FALSE(before.isEmpty());
  const ProgramRun bad = Picture(
      QStringLiteral(PILVO_STL_VIEWER),
      {QStringLiteral("--output"), out, QStringLiteral("--size=64x48"), Out(QStringLiteral("missing.stl"))});
  EXPECT_EQ(bad.exitCode, 1);
  // The failed run must leave the earlier picture unchanged, byte for byte.
  EXPECT_EQ(Bytes(out), before);
}

}  // namespace
