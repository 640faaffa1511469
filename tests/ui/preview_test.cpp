// The preview of a bitmap inside the viewer, through the real open command: its place, texts
// and zoom states, what closing the viewer does to it, and the files that get no preview.

#include "apercu.h"
#include "apercu_picture.h"
#include "application_windows.h"
#include "bmp_writer.h"
#include "close_box.h"
#include "counting_bytes.h"
#include "temp_dir.h"
#include "window_driver.h"

#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

using namespace octavue;
using namespace octavue::testing;

namespace {

// A 24-bit picture whose pixel (x, y) has red 20x, green 10y and blue 100.
std::vector<std::uint8_t> gradient(int width, int height) {
    // Rows in a bitmap are padded to a multiple of 4 bytes. For a width of 10, the 30 bytes of
    // colour give (30 + 3) / 4 * 4 = 32; the two spare bytes stay 0 from the fill below.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(std::size_t(rowBytes) * height, 0);
    // Rows are stored bottom up, so stored row 0 holds the picture's last row: with a height of 20
    // it is y = 19. A reader that forgot to flip would show green 120 instead of 70 at y = 7.
    for (int stored = 0; stored < height; ++stored)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rows[std::size_t(stored * rowBytes + x * 3)];
            const int y = height - 1 - stored;
            // The bytes of a pixel go blue, green, red. The casts keep the low 8 bits, so red
            // starts again after x = 12: 20 * 13 = 260 is stored as 4.
            p[0] = 100, p[1] = std::uint8_t(10 * y), p[2] = std::uint8_t(20 * x);
        }
    return BmpWriter().size(width, height).pixels(rows).bytes();
}

// The colour that gradient() stores at (x, y), with the masks wrapping just as its casts do. The
// two must change together, since the tests compare decoded pixels with this one.
QRgb gradientAt(int x, int y) {
    return qRgb((20 * x) & 0xFF, (10 * y) & 0xFF, 100);
}

// References to the parts of a preview window, looked up by object name. It owns nothing and must
// not outlive the form. The pointers found are dereferenced at once, so a renamed child breaks
// each test that builds one.
struct Preview {
    TForm4& form;
    PictureBox& image1;
    PictureBox& image2;
    QToolButton& plus;
    QToolButton& minus;

    explicit Preview(TForm4& preview)
        : form(preview), image1(*preview.findChild<PictureBox*>("Image1")),
          image2(*preview.findChild<PictureBox*>("Image2")),
          plus(*preview.findChild<QToolButton*>("SpeedButton1")),
          minus(*preview.findChild<QToolButton*>("SpeedButton2")) {}

    QString label(const char* name) const { return form.findChild<QLabel*>(name)->text(); }
    // isHidden() looks at the widget's own state, while isVisible() also needs each parent to be
    // on screen. So normal() can hold while the viewer is closed, but enlarged() can hold only
    // while it shows.
    bool normal() const { return image2.isHidden() && plus.isEnabled() && !minus.isEnabled(); }
    bool enlarged() const { return image2.isVisible() && !plus.isEnabled() && minus.isEnabled(); }
};

// Opens `path` with the open command; `inViewer` runs while the viewer shows, which is then
// closed by "Fermer" unless `inViewer` closed it.
void open(ApplicationWindows& windows, const std::string& path,
          std::function<void(TForm2&, Preview&)> inViewer) {
    // The answers to both dialogs are prepared before the command runs, because the command
    // returns only once the viewer has closed. This is also why the lambda may capture by
    // reference.
    chooseInOpenDialog(QString::fromStdString(path));
    whenModal<TForm2>(
        [&](TForm2& viewer) {
            Preview preview(windows.Form4);
            // A failed QCOMPARE or QVERIFY in `inViewer` returns from that lambda only, so the
            // viewer is still closed below and the command can return.
            inViewer(viewer, preview);
            if (viewer.isVisible()) viewer.findChild<QToolButton*>("ToolButton3")->click();
        },
        "viewer");
    windows.Form1.Nouveaufichier1Click();
}

// Opens `path` and expects the error box instead of the viewer; returns its text.
QString openRefused(ApplicationWindows& windows, const std::string& path) {
    // No answer is prepared for the viewer here: the load is expected to stop at the error box,
    // before the viewer shows.
    ErrorBox seen;
    chooseInOpenDialog(QString::fromStdString(path));
    acceptErrorBox(seen);
    windows.Form1.Nouveaufichier1Click();
    return seen.text;
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

  private slots:
    void comesUpInsideTheViewerWithItsTexts();
    void plusEnlargesFourfoldAndMinusGoesBack();
    void comesBackNormalAfterTheViewerClosesEnlarged();
    void emptyBitmapShowsNoPictureAndEnlargesWhite();
    void upperCaseNameIsPreviewedMixedCaseIsNot();
    void badBitmapAfterAGoodOneChangesNothing();
    void fileThatIsNoBitmapShowsNoPreview();
    void largePictureScrollsInsideTheWindow();
    void captionBarMovesAndFrameResizesForTheRun();
    void enlargementWithoutASurfaceIsRefused();

  private:
    // One folder serves all the tests, so each writes files under names of its own. The windows
    // are built anew in each test, so no preview state passes from one to the next.
    TempDir folder;
};

void PreviewTest::comesUpInsideTheViewerWithItsTexts() {
    ApplicationWindows windows;
    windows.Form1.show();
    QVERIFY(windows.Form4.isHidden());
    open(windows, folder.write("small.bmp", gradient(10, 20)), [](TForm2& viewer, Preview& p) {
        QCOMPARE(p.form.parentWidget(), &viewer);
        QVERIFY(p.form.isVisible());
        QCOMPARE(p.form.pos(), QPoint(356, 188));
        QCOMPARE(p.form.size(), QSize(205, 192));
        QCOMPARE(p.form.windowTitle(), QString("Aperçu"));
        QCOMPARE(p.label("Label1"), QString("24 bits"));
        QCOMPARE(p.label("Label5"), QString("10 points"));
        QCOMPARE(p.label("Label6"), QString("20 points"));
        QCOMPARE(p.label("Label2"), QString("format : "));
        QCOMPARE(p.image1.size(), QSize(10, 20));
        // Away from the picture's edges and middle row: red 60, green 70, blue 100 here, which a
        // picture mirrored either way would not give.
        QCOMPARE(p.image1.picture().pixel(3, 7), gradientAt(3, 7));
        QCOMPARE(p.image1.accessibleName(), QString("Image"));
        QCOMPARE(p.image2.accessibleName(), QString("Image agrandie"));
        QVERIFY(p.normal());
    });
    QVERIFY(windows.Form4.isHidden()); // "Fermer" closed it with the viewer
}

void PreviewTest::plusEnlargesFourfoldAndMinusGoesBack() {
    ApplicationWindows windows;
    windows.Form1.show();
    open(windows, folder.write("zoom.bmp", gradient(10, 20)), [](TForm2&, Preview& p) {
        p.plus.click();
        QVERIFY(p.enlarged());
        QCOMPARE(p.image2.size(), QSize(40, 80));
        // The enlargement lies 48 pixels down, below the strip with the texts and buttons.
        QCOMPARE(p.image2.pos(), QPoint(0, 48));
        const QImage& surface = p.image2.picture();
        QCOMPARE(surface.size(), QSize(40, 80));
        // Each source pixel must fill a plain 4 x 4 block with no smoothing: surface pixel (39,
        // 79) shows source pixel (9, 19).
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 40; ++x) QCOMPARE(surface.pixel(x, y), gradientAt(x / 4, y / 4));

        p.minus.click();
        QVERIFY(p.normal());
        // Going back also returns the hidden enlargement to the size of the picture, not just out
        // of view.
        QCOMPARE(p.image2.size(), QSize(10, 20));
        QCOMPARE(p.image1.size(), QSize(10, 20));
    });
}

void PreviewTest::comesBackNormalAfterTheViewerClosesEnlarged() {
    ApplicationWindows windows;
    windows.Form1.show();
    const std::string small = folder.write("ten.bmp", gradient(10, 10));
    const std::string large = folder.write("hundred.bmp", gradient(100, 100));
    // Leaves the preview enlarged when the viewer closes. The same windows serve the next
    // openings, which must start normal without a click on the minus button.
    open(windows, small, [](TForm2&, Preview& p) { p.plus.click(); });
    open(windows, large, [](TForm2& viewer, Preview& p) {
        QVERIFY(p.normal());
        QCOMPARE(p.label("Label5"), QString("100 points"));
        p.plus.click();
        QCOMPARE(p.image2.size(), QSize(400, 400));
        // The last pixel of the enlargement. Its source (99, 99) has wrapped colours: red 1980
        // becomes 188 and green 990 becomes 222.
        QCOMPARE(p.image2.picture().pixel(399, 399), gradientAt(99, 99));
        // Closes by the window's close box this time, so open() finds the viewer gone and does not
        // click "Fermer".
        QVERIFY(clickCloseBox(viewer));
    });
    QVERIFY(windows.Form4.isHidden());
    open(windows, small, [](TForm2&, Preview& p) {
        QVERIFY(p.form.isVisible());
        QVERIFY(p.normal());
        QCOMPARE(p.image1.size(), QSize(10, 10));
    });
}

void PreviewTest::emptyBitmapShowsNoPictureAndEnlargesWhite() {
    ApplicationWindows windows;
    windows.Form1.show();
    // A file of 0 bytes with a bitmap name is accepted as an empty picture, unlike the cut-off
    // file of 3 bytes in badBitmapAfterAGoodOneChangesNothing().
    open(windows, folder.write("empty.bmp", {}), [](TForm2&, Preview& p) {
        QVERIFY(p.form.isVisible());
        QCOMPARE(p.label("Label1"), QString("indéterminé"));
        QCOMPARE(p.label("Label5"), QString("0 points"));
        QCOMPARE(p.label("Label6"), QString("0 points"));
        QVERIFY(p.image1.picture().isNull());
        // With no picture the box measures 105 x 105, and the enlargement is four times that, 420
        // x 420.
        QCOMPARE(p.image1.size(), QSize(105, 105));
        p.plus.click();
        QCOMPARE(p.image2.size(), QSize(420, 420));
        // QImage equality compares the format as well as the pixels, so the surface must be RGB32
        // too.
        QImage white(420, 420, QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(p.image2.picture(), white);
    });
}

void PreviewTest::upperCaseNameIsPreviewedMixedCaseIsNot() {
    ApplicationWindows windows;
    windows.Form1.show();
    open(windows, folder.write("UPPER.BMP", gradient(3, 3)),
         [](TForm2&, Preview& p) { QVERIFY(p.form.isVisible()); });
    open(windows, folder.write("mixed.Bmp", gradient(4, 4)), [](TForm2&, Preview& p) {
        QVERIFY(!p.form.isVisible());
        // The text still comes from UPPER.BMP, 3 pixels wide; decoding this 4 x 4 picture would
        // have changed it to 4.
        QCOMPARE(p.label("Label5"), QString("3 points")); // not decoded
    });
}

void PreviewTest::badBitmapAfterAGoodOneChangesNothing() {
    ApplicationWindows windows;
    windows.Form1.show();
    open(windows, folder.write("good.bmp", gradient(6, 5)), [](TForm2&, Preview&) {});
    // These 17 bytes would fill the 14-byte file header but do not start with "BM", so the
    // signature is what fails. The 3-byte file below has the signature and ends inside the header,
    // hence the other message.
    const std::vector<std::uint8_t> text = {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r',
                                            'e', ' ', 'h', 'e', 'r', 'e', '.', '\n'};
    QCOMPARE(openRefused(windows, folder.write("text.bmp", text)),
             QString("Image bitmap incorrecte."));
    QCOMPARE(openRefused(windows, folder.write("short.bmp", {'B', 'M', 1})),
             QString("Erreur de lecture du flux."));
    // Texts and sizes can be read while the form is hidden. They must still be those of good.bmp,
    // 6 x 5, after both failures.
    Preview kept(windows.Form4);
    QVERIFY(kept.form.isHidden());
    QCOMPARE(kept.label("Label5"), QString("6 points"));
    QCOMPARE(kept.image1.size(), QSize(6, 5));
    open(windows, folder.write("good2.bmp", gradient(7, 8)), [](TForm2&, Preview& p) {
        QVERIFY(p.form.isVisible());
        QCOMPARE(p.label("Label6"), QString("8 points"));
        QCOMPARE(p.image1.picture().pixel(6, 7), gradientAt(6, 7));
    });
}

void PreviewTest::fileThatIsNoBitmapShowsNoPreview() {
    ApplicationWindows windows;
    windows.Form1.show();
    // Puts a preview on screen first, so that the text file is opened with a decoded picture left
    // over that must not come back.
    open(windows, folder.write("first.bmp", gradient(2, 2)), [](TForm2&, Preview&) {});
    open(windows, folder.write("notes.txt", countingBytes(100)),
         [](TForm2&, Preview& p) { QVERIFY(!p.form.isVisible()); });
}

void PreviewTest::largePictureScrollsInsideTheWindow() {
    ApplicationWindows windows;
    windows.Form1.show();
    open(windows, folder.write("large.bmp", gradient(300, 250)), [](TForm2&, Preview& p) {
        QCOMPARE(p.form.size(), QSize(205, 192));
        QVERIFY(p.form.clientArea().horizontalScrollBar()->isVisible());
        QVERIFY(p.form.clientArea().verticalScrollBar()->isVisible());
        // The scrolled area is as wide as the picture, and as high as the 48-pixel strip plus the
        // picture: 298 in all.
        QCOMPARE(p.form.clientArea().widget()->size(), QSize(300, 48 + 250));
    });
}

void PreviewTest::captionBarMovesAndFrameResizesForTheRun() {
    ApplicationWindows windows;
    windows.Form1.show();
    const std::string path = folder.write("moved.bmp", gradient(5, 5));
    open(windows, path, [](TForm2&, Preview& p) {
        // Mouse positions are relative to the form. The drag from (60, 12) to (40, 2) is a step of
        // (-20, -10), which takes the form from (356, 188) to (336, 178).
        QTest::mousePress(&p.form, Qt::LeftButton, {}, QPoint(60, 12));
        QTest::mouseMove(&p.form, QPoint(40, 2));
        QTest::mouseRelease(&p.form, Qt::LeftButton, {}, QPoint(40, 2));
        QCOMPARE(p.form.pos(), QPoint(336, 178));
        QCOMPARE(p.form.size(), QSize(205, 192));

        // The form is 205 x 192, so its last pixel is (204, 191) and this point is one pixel
        // inside it. Dragging by (30, 40) gives 235 x 232 and leaves the top left corner in place.
        const QPoint corner(203, 190); // on the frame, bottom right
        QTest::mousePress(&p.form, Qt::LeftButton, {}, corner);
        QTest::mouseMove(&p.form, corner + QPoint(30, 40));
        QTest::mouseRelease(&p.form, Qt::LeftButton, {}, corner + QPoint(30, 40));
        QCOMPARE(p.form.geometry(), QRect(336, 178, 235, 232));
    });
    // The second opening uses the same windows, so the place and size set by hand must hold rather
    // than return to the first ones.
    open(windows, path,
         [](TForm2&, Preview& p) { QCOMPARE(p.form.geometry(), QRect(336, 178, 235, 232)); });
}

// The enlargement of a 4097 × 4096 picture would pass the 1 GiB surface limit.
void PreviewTest::enlargementWithoutASurfaceIsRefused() {
    ApplicationWindows windows;
    windows.Form1.show();
    // The width is the first to fail: at 4 bytes a pixel, 16384 x 16384 takes exactly 1 GiB, while
    // 16388 x 16384 takes 262,144 bytes more. One bit per pixel keeps the file near 2 MB instead
    // of 50.
    const std::vector<std::uint8_t> bytes =
        BmpWriter().size(4097, 4096).bits(1).palette({0, 0xFFFFFF}).bytes();
    open(windows, folder.write("wide.bmp", bytes), [](TForm2&, Preview& p) {
        ErrorBox seen;
        // The box comes up during the click itself, so its answer has to be ready beforehand.
        acceptErrorBox(seen);
        p.plus.click();
        QCOMPARE(seen.text, QString("Plus de ressources système."));
        // The box has already taken its fourfold size when the surface is refused, yet the preview
        // stays normal: the enlargement hidden and the plus button still enabled.
        QCOMPARE(p.image2.size(), QSize(4 * 4097, 4 * 4096));
        QVERIFY(p.normal());
    });
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
