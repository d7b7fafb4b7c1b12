// The file-format list and its profiles.
#include "controls/FileFormatComboBox.h"

#include "foundation/KVLBasic.h"
#include "foundation/KVLEditableBoxes.h"
#include "platform/Ascii.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace rs {
namespace {

    // Each entry is "EXTENSION - description"; Extension cuts the text at " - ".
    constexpr const char* kImageDefault[] = { "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap" };
    constexpr const char* kImageAll[] = { "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap",
        "DIP - Bitmap", "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format",
        "TIFF - Tagged Image File Format", "ICO - Windows Icon", "ICNS - MacOS Icon", "CUR - Windows Cursor",
        "PSD - Photoshop Document", "PDD - Photoshop Document", "JFIF - JPEG-Image", "JPEG - JPEG-Image",
        "JPE - JPEG-Image", "JIF - JPEG-Image", "MNG - Multiple Image Network Graphics", "JNG - JPEG Network Graphics",
        "PGM - Portable Gray Map", "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map",
        "PFM - Portable Float Map", "JP2 - JPEG2000", "J2K - JPEG2000", "J2C - JPEG2000", "JPX - JPEG2000",
        "JPC - JPEG2000", "DDS - DirectDraw Surface", "TGA - TrueVision Targa Image" };
    // The text entries are bare extensions, so Extension returns the whole text.
    constexpr const char* kText[] = { "TXT", "LOG", "DAT" };

} // namespace

TFileFormatComboBox::TFileFormatComboBox(QWidget* parent)
    : TShownValueComboBox(parent)
{
    setEditable(false);
    FillList();
    // activated() and textEdited() come only from the user, never from the setters.
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

void TFileFormatComboBox::FillList()
{
    // Blocks signals while the list is cleared and refilled, so the index changes made here reach
    // no handler.
    const QSignalBlocker blocker(this);
    clear();
    const auto fill = [this](const auto& entries, bool editable, int visibleLines) {
        for (const char* entry : entries)
            addItem(QString::fromUtf8(entry));
        // The line edit's handler is connected only when the box changes to editable, so a
        // repeated refill of the text profile never connects the same handler twice.
        const bool wasEditable = isEditable();
        setEditable(editable);
        KeepWhatIsTyped(this);
        if (editable && !wasEditable)
            connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
                if (OnChange)
                    OnChange(this);
            });
        setMaxVisibleItems(visibleLines);
    };
    switch (m_profile) {
    case ffpImgDefFromFile:
    case ffpImgDefNew:
        fill(kImageDefault, false, 8);
        break;
    case ffpImgAllFromFile:
    case ffpImgAllNew:
        fill(kImageAll, false, 25);
        break;
    case ffpTextDefFromFile:
    case ffpTextDefNew:
        fill(kText, true, 8);
        break;
    // The custom profile leaves the list empty, so no entry is selected.
    case ffpCustom:
        break;
    }
    if (count() > 0)
        setCurrentIndex(0);
}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile value)
{
    if (value == m_profile)
        return;
    m_profile = value;
    FillList();
}

void TFileFormatComboBox::SetProfileIndex(int32_t value)
{
    // The range check covers 0 to 6. Unlike SetProfile, this setter does not compare with the
    // current profile, so an unchanged profile is still refilled.
    if (value < ffpCustom || value > ffpTextDefNew)
        return;
    m_profile = TFileFormatComboBoxProfile(value);
    FillList();
}

std::string TFileFormatComboBox::Extension() const
{
    const std::string shown = currentText().toStdString();
    // "PNG - Portable Network Graphics" gives "PNG". "TXT" has no " - ", so find returns npos and
    // substr keeps the whole text.
    return TrimControlAndSpace(shown.substr(0, shown.find(" - ")));
}

void TFileFormatComboBox::SetExtension(const std::string& value)
{
    const std::string wanted = AsciiUpperCase(value);
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        const std::string entry = AsciiUpperCase(itemText(i).toStdString());
        // The blank after the text keeps prefixes apart. "TIF" matches "TIF - …" and not "TIFF -
        // …", and "JP" matches no entry.
        if (entry == wanted || entry.starts_with(wanted + " ")) {
            setCurrentIndex(i);
            return;
        }
    }
    // With a fixed list, an unknown extension leaves the current selection as it was.
    if (isEditable())
        setEditText(QString::fromStdString(value));
}

void TFileFormatComboBox::ReplaceInItems(const QString& oldText, const QString& newText)
{
    const QSignalBlocker blocker(this);
    // The selected index is kept and set again after the texts are replaced.
    const int selected = currentIndex();
    for (int i = 0; i < count(); ++i)
        if (itemText(i).contains(oldText))
            setItemText(i, QString(itemText(i)).replace(oldText, newText));
    if (isEditable())
        setEditText(currentText().replace(oldText, newText));
    setCurrentIndex(selected);
}

void TFileFormatComboBox::TranslateItems(LanguageId language)
{
    // Refilling selects the first entry; the extension chosen before is chosen again afterwards.
    const std::string extension = Extension();
    FillList();
    // Other languages keep the English entry texts.
    if (language == kLanguageIdDE)
        ReplaceInItems(QStringLiteral("-Image"), QStringLiteral("-Bild"));
    else if (language == kLanguageIdES)
        ReplaceInItems(QStringLiteral("JPEG-Image"), QStringLiteral("Imagen JPEG"));
    else if (language == kLanguageIdFR)
        ReplaceInItems(QStringLiteral("JPEG-Image"), QStringLiteral("Image JPEG"));
    if (!extension.empty())
        SetExtension(extension);
}

} // namespace rs
