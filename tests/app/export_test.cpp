// The chart and its rows leaving the program: Export Chart, Copy, Export Data, and the batch
// rendering of the command line, each checked against the chart as drawn on a picture.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <memory>

#include "app/export_commands.h"
#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/mainframe.h"
#include "chart/bars.h"
#include "chart/chart_scene.h"
#include "cli/cli.h"
#include "cli/render.h"
#include "paint/chart_painting.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "res/command_ids.h"
#include "studies/study_choice.h"
#include "tests/support/app_start.h"
#include "tests/support/bars_fixture.h"
#include "tests/support/csv.h"
#include "tests/support/modal.h"
#include "tests/support/recording_notifier.h"
#include "tests/support/temp_dir.h"
#include "tools/quote_writer.h"
#include "tools/sample_quotes.h"
#include "view/graftonview.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number of pixels where two pictures of one size differ.
int DifferentPixels(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            differ += (left.pixel(x, y) & 0xFFFFFF) != (right.pixel(x, y) & 0xFFFFFF);
    return differ;
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuoteDirectoryWriter writer;
        writer.AddSecurity(SimpleSecurity("AAA", "FIRST SECURITY", 300));
        writer.AddSecurity(SimpleSecurity("BBB", "SECOND SECURITY", 300));
        writer.Write(m_quotes.path());
        m_app = StartApp(m_config.path(), &m_notifier, Q(m_quotes.File("MASTER")), false, false);
        ASSERT_NE(m_app, nullptr);
    }
    ExportCommands& Export() { return m_app->Export(); }

    TempDir m_config, m_quotes, m_out;
    RecordingNotifier m_notifier;
    std::unique_ptr<CGraftonApp> m_app;
};

// Each format the dialog offers, at the view's size: PNG holds exactly the chart on screen, JPEG
// decodes at that size, the SVG keeps the title as text, the PDF page is the size in points. The
// folder is remembered for the next export.
TEST_F(ExportTest, ExportChartWritesEachFormatAtTheWindowsSize) {
    CGraftonView& view = m_app->View();
    const QImage shown = Export().ChartImage();
    ASSERT_EQ(shown.size(), view.size());

    ASSERT_TRUE(Export().ExportChartTo(Q(m_out.File("chart.png"))));
    EXPECT_EQ(DifferentPixels(QImage(Q(m_out.File("chart.png"))), shown), 0);
    EXPECT_EQ(DifferentPixels(QImage(Q(m_out.File("chart.png"))), view.grab().toImage()), 0);

    ASSERT_TRUE(Export().ExportChartTo(Q(m_out.File("chart.jpg"))));
    QImageReader jpeg(Q(m_out.File("chart.jpg")));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.read().size(), view.size());

    ASSERT_TRUE(Export().ExportChartTo(Q(m_out.File("chart.svg"))));
    QSvgRenderer svg(Q(m_out.File("chart.svg")));
    EXPECT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), view.size()));
    EXPECT_TRUE(Contents(Q(m_out.File("chart.svg"))).contains("FIRST SECURITY"));

    ASSERT_TRUE(Export().ExportChartTo(Q(m_out.File("chart.pdf"))));
    const QByteArray box = QStringLiteral("/MediaBox [0 0 %1.000000 %2.000000]")
                               .arg(view.width())
                               .arg(view.height())
                               .toLatin1();
    EXPECT_TRUE(Contents(Q(m_out.File("chart.pdf"))).contains(box));

    EXPECT_EQ(m_app->Settings().GetString(QLatin1String(SettingsKeys::kExport),
                                          QLatin1String(SettingsKeys::kExportFolder), QString()),
              Q(m_out.path()));
    EXPECT_TRUE(m_notifier.messages.empty());
}

// A name of no format, and a folder that cannot be written, are told to the user and leave no
// file behind; an existing file stays as it was when the export fails.
TEST_F(ExportTest, ExportChartRefusesWhatItCannotWrite) {
    EXPECT_FALSE(Export().ExportChartTo(Q(m_out.File("chart.gif"))));
    EXPECT_FALSE(QFile::exists(Q(m_out.File("chart.gif"))));
    ASSERT_EQ(m_notifier.messages.size(), 1u);
    EXPECT_EQ(m_notifier.messages.back().text, "Export failed");
    EXPECT_NE(m_notifier.messages.back().detail.find("chart.gif"), std::string::npos);

    EXPECT_FALSE(Export().ExportChartTo(Q(m_out.File("no/such/folder/chart.png"))));
    EXPECT_EQ(m_notifier.messages.size(), 2u);
    EXPECT_FALSE(Export().ExportDataTo(Q(m_out.File("no/such/folder/rows.csv"))));
    EXPECT_EQ(m_notifier.messages.size(), 3u);
}

// A chart whose row has gone (the table re-read from a MASTER that reads no more) still exports;
// the dialog proposes "chart" for a name (the monkey found this with a null symbol), and a change
// of the data files has no row to reload.
TEST_F(ExportTest, AChartWithoutItsRowStillExports) {
    TempDir broken;
    WriteFileBytes(broken.File("MASTER"), std::string(1000, '\x5a'));
    CBars& bars = m_app->Document().Bars();
    ASSERT_TRUE(bars.SetMasterPath(broken.File("MASTER").c_str()));
    EXPECT_NE(bars.ReadMaster(), 0);
    ASSERT_TRUE(bars.IsSeriesLoaded());
    ASSERT_EQ(bars.GetSymbol(bars.GetCurrentIndex()), nullptr);
    EXPECT_FALSE(bars.RefreshCurrentSymbol());
    WhenModalAppears<QFileDialog>([](QFileDialog* dialog) {
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/chart.png")))
            << dialog->selectedFiles().value(0).toStdString();
        dialog->reject();
    });
    Export().OnExportChart();
    EXPECT_TRUE(Export().ExportChartTo(Q(m_out.File("chart.png"))));
}

// The save dialog: a name without an extension takes the chosen format's, a name with one of the
// formats keeps it, and a name with an extension of no format is refused in the command line's
// words, with nothing written.
TEST_F(ExportTest, TheSaveDialogRefusesAnExtensionOfNoFormat) {
    const struct {
        const char* typed;
        const char* filter;
        const char* written;  // null: refused
    } cases[] = {
        {"plain", "JPEG picture (*.jpg *.jpeg)", "plain.jpg"},
        {"shot.SVG", "PNG picture (*.png)", "shot.SVG"},
        {"chart.gif", "JPEG picture (*.jpg *.jpeg)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString folder = Q(m_out.path()), typed = QLatin1String(c.typed);
        const QString filter = QLatin1String(c.filter);
        WhenModalAppears<QFileDialog>([folder, typed, filter](QFileDialog* dialog) {
            dialog->selectNameFilter(filter);
            dialog->setDirectory(folder);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            static_cast<QDialog*>(dialog)->accept();  // as the Save button does
        });
        m_notifier.messages.clear();
        Export().OnExportChart();
        const QStringList files = QDir(Q(m_out.path())).entryList(QDir::Files);
        if (c.written != nullptr) {
            EXPECT_EQ(files, QStringList(QLatin1String(c.written)));
            EXPECT_TRUE(m_notifier.messages.empty());
            QFile::remove(Q(m_out.File(c.written)));
        } else {
            EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
            ASSERT_EQ(m_notifier.messages.size(), 1u);
            EXPECT_EQ(m_notifier.messages.back().text, "Export failed");
            EXPECT_EQ(m_notifier.messages.back().detail,
                      "cannot write " + m_out.File(c.typed) +
                          ": the file name must end in .png, .pdf, .svg, .jpg, .jpeg or .bmp");
        }
    }
}

// Ctrl+C: the chart as shown, scrolled back in time, on the clipboard.
TEST_F(ExportTest, CopyPutsTheShownChartOnTheClipboard) {
    m_app->View().ScrollPages(1);
    m_app->Frame().UpdateCommandUI();
    m_app->Frame().Action(ID_EDIT_COPY)->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(DifferentPixels(copied, Export().ChartImage()), 0);
    EXPECT_EQ(copied.size(), m_app->View().size());
}

// Export Data writes the whole history at the period on show, byte for byte as --dump --period
// prints it, or only the bars the chart shows.
TEST_F(ExportTest, ExportDataIsTheHistoryAtThePeriodOrTheBarsInView) {
    m_app->View().OnSelectNext();
    auto dump = [this](const std::string& period) {
        const std::string command = "XDG_CONFIG_HOME='" + m_config.path() + "' " +
                                    std::string(GRAFTON_BINARY) + " --dump BBB --period " + period +
                                    " " + m_quotes.File("MASTER");
        std::FILE* pipe = ::popen(command.c_str(), "r");
        QByteArray dumped;
        if (pipe == nullptr)
            return dumped;
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            dumped.append(buffer, static_cast<qsizetype>(got));
        EXPECT_EQ(::pclose(pipe), 0);
        return dumped;
    };
    ASSERT_TRUE(Export().ExportDataTo(Q(m_out.File("rows.csv"))));
    const QByteArray stored = dump("stored");
    EXPECT_GT(stored.count('\n'), 300);
    EXPECT_EQ(Contents(Q(m_out.File("rows.csv"))), stored);
    EXPECT_TRUE(stored.contains("\n2")) << "rows follow the header";
    EXPECT_TRUE(stored.contains(",,")) << "averages without a value yet are empty cells";

    m_app->View().SetPeriod(BarPeriod::kWeekly);
    ASSERT_TRUE(Export().ExportDataTo(Q(m_out.File("weekly.csv"))));
    EXPECT_EQ(Contents(Q(m_out.File("weekly.csv"))), dump("weekly"));

    // The bars in view: as many lines as the chart draws bars, each one that of the history.
    ASSERT_TRUE(
        Export().ExportDataTo(Q(m_out.File("view.csv")), ExportCommands::DataRows::kInView));
    const QList<QByteArray> inView = Contents(Q(m_out.File("view.csv"))).split('\n');
    const QList<QByteArray> all = Contents(Q(m_out.File("weekly.csv"))).split('\n');
    const QSize layout = m_app->View().LayoutSize();
    const ChartPicture picture = m_app->View().ShownPicture();
    const ChartScene scene(picture, ChartSize(layout), ChartSize(m_app->View().size()));
    ASSERT_TRUE(scene.HasBars());
    const int bars = scene.Layout().last - scene.Layout().first + 1;
    ASSERT_EQ(inView.size(), bars + 2);  // the header, the bars and the empty end
    EXPECT_EQ(inView.front(), all.front());
    const qsizetype at = all.indexOf(inView[1]);
    ASSERT_GT(at, 0);
    for (int i = 1; i <= bars; ++i) {
        EXPECT_EQ(inView[i], all[at + i - 1]) << i;
    }
}

// With studies on the chart, Export Data's header names each line in one field, as spreadsheets
// and Python read it: a name with commas among its parameters is quoted, and every row is as wide
// as the header, whichever rows are written.
TEST_F(ExportTest, ExportDataWithStudiesReadsBackWithTheHeaderAsWideAsItsRows) {
    m_app->Document().Bars().SetStudies(
        {{DefaultStudy(StudyKind::kBollinger)}, {DefaultStudy(StudyKind::kRsi)}});
    const CsvRecord header =
        SeriesCsvHeader({"bb_upper(20,2)", "bb_middle(20,2)", "bb_lower(20,2)", "rsi(14)"});
    ASSERT_TRUE(Export().ExportDataTo(Q(m_out.File("history.csv"))));
    EXPECT_EQ(ExpectCsvTable(m_out.File("history.csv"), header).size(), 301u);
    ASSERT_TRUE(
        Export().ExportDataTo(Q(m_out.File("view.csv")), ExportCommands::DataRows::kInView));
    EXPECT_GT(ExpectCsvTable(m_out.File("view.csv"), header).size(), 2u);
}

// A batch-rendered PNG decodes to the very pixels of the same chart drawn on a picture.
TEST(BatchRenderTest, APngOfTheBatchIsTheChartDrawnOnAPicture) {
    TempDir quotes, out;
    WriteSampleQuoteDirectory(quotes.path());
    RenderRequest request;
    request.masterPath = Q(quotes.File("MASTER"));
    request.output = Q(out.File("charts"));
    request.all = true;
    request.size = QSize(1000, 700);
    ASSERT_EQ(RunRender(request), 0);

    for (int row : {0, 1, 17}) {
        CBars bars;
        ASSERT_TRUE(OpenMasterFromCommandLine(bars, request.masterPath));
        bars.MoveSymbolIndex(row);
        ASSERT_TRUE(bars.IsSeriesLoaded());
        QImage drawn(request.size, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            PaintChart(painter, bars, request.size, request.size, false);
        }
        const QString name = ChartFileName(row + 1, Q(bars.GetSymbol(row)), QStringLiteral("png"),
                                           bars.GetSymbolCount());
        const QImage written(Q(out.File("charts/")) + name);
        ASSERT_FALSE(written.isNull()) << name.toStdString();
        EXPECT_EQ(DifferentPixels(written, drawn), 0) << name.toStdString();
    }
}

}  // namespace
