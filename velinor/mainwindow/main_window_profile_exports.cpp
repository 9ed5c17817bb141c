// The profile shown, saved as an SXY file or as one picture of its charts.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/sxy_file.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {


// Gathers what the SXY writer needs from two places: the pattern and axis state from the viewer as
// it stands, the two save switches from the preferences. Without a button for the pattern,
// PatternHint keeps its default.
TSXYOptions SXYOptionsOf(const TProfileViewer& viewer, const TPreferences& preferences) {
    TSXYOptions options;
    options.CurrentPattern = viewer.CurrentPattern();
    options.XAxisState = viewer.XAxisState();
    options.SaveExcluded = preferences.SaveExcluded;
    options.SaveBragg = preferences.SaveBragg;
    // The buttons are looked up by their pattern, so a reversed bar needs no care here.
    if (const QToolButton* button = viewer.PatternButton(viewer.CurrentPattern()))
        options.PatternHint = button->toolTip().toStdString();
    return options;
}

// The picture kinds by the save dialog's filter, from 1.
struct TPictureKind {
    // Put on the file name, whatever extension the user typed.
    const char* Extension;
    // Handed to QImageWriter as the encoder's name; it differs from the extension for JPEG.
    const char* Format;
};
// The order must follow the filters listed in acSavePRFPictureExecute: filter 1 is entry 0 (png),
// filter 4 is entry 3 (bmp). A new kind has to be added in both places at the same position.
constexpr std::array<TPictureKind, 4> PictureKinds{{
    {"png", "png"}, {"jpg", "jpeg"}, {"xpm", "xpm"}, {"bmp", "bmp"}}};

// The charts one below the other, as wide as the first.
QImage StackedCharts(const std::vector<QWidget*>& charts) {
    // Two passes are needed: the canvas can only be made once the heights of all the charts are
    // known.
    std::vector<QImage> images;
    int height = 0;
    for (QWidget* chart : charts) {
        QImage image = chart->grab().toImage();
        // On a screen with ratio 2, a chart of 400 by 200 is grabbed as 800 by 400 pixels.
        // height() counts those pixels, but the painter would draw the image at half that size;
        // with ratio 1 both agree and the charts join without gaps.
        image.setDevicePixelRatio(1);
        height += image.height();
        images.push_back(std::move(image));
    }
    // The list must not be empty, because front() gives the width. A narrower chart leaves white
    // at its right, a wider one is cut off.
    QImage stacked(images.front().width(), height, QImage::Format_RGB32);
    stacked.fill(Qt::white);
    QPainter painter(&stacked);
    int y = 0;
    for (const QImage& image : images) {
        painter.drawImage(0, y, image);
        // Charts 300 and 100 pixels high are drawn at y = 0 and y = 300, on a canvas 400 high.
        y += image.height();
    }
    return stacked;
}

// The whole picture or nothing: it is encoded first, and an existing file is
// replaced only once the new one is completely on disk.
bool SavePicture(const QImage& image, const std::string& fileName, const char* format, std::string& failure) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // An encoding error returns here with the writer's reason, before anything on disk is touched.
    if (!writer.write(image)) {
        failure = ToStd(writer.errorString());
        return false;
    }
    return WriteFileAtomically(fileName, ByteView(bytes), failure);
}

}  // namespace

void TfrmMain::acSavePRFExecute() {
    const int pattern = FProfileViewer->CurrentPattern();
    const std::optional<TSaveChoice> choice = FUserInterface.SaveFile(
        {"Save PRF like SXY file", "SXY (single X multi Y) file|*.sxy|All files|*.*",
         ToQt(FState.WorkingDir),
         ToQt(PatternSXYFileName(FState.CurrentFileName, pattern))});
    if (!choice) return;
    // The final name comes before the question about replacing, so that the user is asked about
    // the very file that will be written.
    const std::string fileName = SXYFileName(choice->FileName.toStdString());
    if (!MayReplaceExistingFile(FUserInterface, fileName)) return;
    std::string failure;
    // The options are collected only now, after the dialogs, from the viewer and the current
    // preferences.
    const bool saved = WriteSXYFile(fileName, FProfileViewer->ProfileChart(), *FRefinement,
                                    SXYOptionsOf(*FProfileViewer, FSettings.Preferences), failure);
    const std::string name = JustFileName(fileName);
    if (saved)
        FUserInterface.Information(ToQt(fmt::format("File \"{}\" successfully saved!", name)));
    else
        FUserInterface.Warning(ToQt(WithReason(
            fmt::format("Problem occured while saving file \"{}\"! File was not saved!", name), failure)));
}

void TfrmMain::acSavePRFPictureExecute() {
    const std::optional<TSaveChoice> choice = FUserInterface.SaveFile(
        {"Save PRF like picture",
         "Portable Network Graphic (*.png)|*.png|Join Picture Expert Group (*.jpg, "
         "*.jpeg)|*.jpg,*.jpeg|Pixmaps (*.xpm)|*.xpm|Bitmaps (*.bmp)|*.bmp",
         ToQt(FState.WorkingDir), ToQt(FState.CurrentFileName + ".png")});
    if (!choice) return;
    const std::string chosen = choice->FileName.toStdString();
    // The filter index counts from 1, so index 2 picks entry 1, jpg. An index outside the table
    // falls back to the png entry for the name alone: known stays false and no picture is written.
    const bool known = choice->FilterIndex >= 1 &&
                       choice->FilterIndex <= static_cast<int>(PictureKinds.size());
    const TPictureKind& kind = PictureKinds[known ? choice->FilterIndex - 1 : 0];
    // The extension follows the filter, so "plot.png" saved under the JPEG filter becomes
    // "plot.jpg". Only the last part of the path is changed and then joined to its folder again,
    // which keeps a dot in a folder name out of it.
    const std::string fileName = ChangeExtension(JustFileName(chosen), kind.Extension);
    const std::string path = (std::filesystem::path(chosen).parent_path() / fileName).string();
    if (!MayReplaceExistingFile(FUserInterface, path)) return;
    // The profile page may never have been shown: it takes the size of the page shown.
    const bool laidOut = FProfileViewer->LayOutAt(FPage->currentWidget()->size());
    // Grabbing takes the widgets at their present size, so the layout step above must come first.
    // The list runs from top to bottom, and the main chart, being first, sets the width of the
    // picture.
    const QImage picture = StackedCharts({FProfileViewer->MainChart(), FProfileViewer->BraggChart(),
                                          FProfileViewer->BackgroundChart(),
                                          FProfileViewer->DifferenceChart()});
    std::string failure;
    // SavePicture runs only if the layout worked and the filter is known; if either fails, the
    // warning is built with an empty reason.
    const bool saved =
        laidOut && known && SavePicture(picture, path, kind.Format, failure);
    if (saved)
        FUserInterface.Information(ToQt(fmt::format("Picture \"{}\" successfully saved!", fileName)));
    else
        FUserInterface.Warning(ToQt(WithReason(
            fmt::format("Problem occured while saving picture \"{}\"! File was not saved!", fileName), failure)));
}

}  // namespace velinor
