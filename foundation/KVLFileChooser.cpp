// Names drawn as written where files are picked: the delegate, the boxes drawn written out while idle,
// and the file chooser that puts them on the toolkit's file dialog.
#include "foundation/KVLFileChooser.h"

#include "foundation/KVLFileChooserNames.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"
#include "platform/Utf8.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QChildEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTreeView>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace rs {

namespace {

    // The toolkit draws a box's own texts with these; calling its drawing steps keeps a box drawn
    // written out looking as it does when it draws itself.
    struct TLineEditAccess : QLineEdit
    {
        using QLineEdit::initStyleOption;
    };
    struct TComboBoxAccess : QComboBox
    {
        using QComboBox::initStyleOption;
    };

    // The names under which a box's painter is found.
    const QString kIdlePainterName = QStringLiteral("rsIdleWrittenOut");
    const QString kComboPainterName = QStringLiteral("rsComboWrittenOut");

    // The gap a line edit keeps between its frame and its text on either side.
    constexpr int kLineEditTextMargin = 2;

    // The file dialog's columns in detail view: the name, the size, the type, which names a file by
    // the part of its name after the last dot ("exe File"), and the date.
    constexpr int kNameColumn = 0;
    constexpr int kSizeColumn = 1;
    constexpr int kTypeColumn = 2;
    constexpr int kDateColumn = 3;

    QString WrittenOut(const QString& text)
    {
        return QString::fromStdString(EscapeControlCharacters(text.toUtf8().toStdString()));
    }

    QString Shown(TShownNameKind kind, const QString& text)
    {
        switch (kind) {
        case snkName:
            return ShownNameText(text);
        case snkWrittenOut:
            return IsolatedInOwnDirection(WrittenOut(text));
        case snkOwnDirection:
            break;
        }
        return IsolatedInOwnDirection(text);
    }

    class TIdleWrittenOut : public QObject
    {
    public:
        explicit TIdleWrittenOut(QLineEdit* edit)
            : QObject(edit)
            , m_edit(edit)
        {
            setObjectName(kIdlePainterName);
        }

        [[nodiscard]] QString Text() const
        {
            if (m_edit->hasFocus() || m_edit->text().isEmpty() || m_edit->echoMode() != QLineEdit::Normal)
                return {};
            return ShownNameText(m_edit->text());
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // The box changes between its text and the text written out.
                m_edit->update();
                break;
            case QEvent::Paint:
                if (watched == m_edit) {
                    const QString text = Text();
                    if (!text.isEmpty()) {
                        Paint(text);
                        return true;
                    }
                }
                break;
            default:
                break;
            }
            return false;
        }

    private:
        void Paint(const QString& text)
        {
            QPainter painter(m_edit);
            QStyleOptionFrame option;
            (m_edit->*&TLineEditAccess::initStyleOption)(&option);
            QStyle* style = m_edit->style();
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, m_edit);
            QRect area = style->subElementRect(QStyle::SE_LineEditContents, &option, m_edit)
                             .marginsRemoved(m_edit->textMargins())
                             .adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
            painter.setClipRect(area);
            painter.setPen(m_edit->palette().color(QPalette::Text));
            // The box lays its own text out in the direction of the text's first strong letter, whatever
            // its own direction (a combo box turns its box with the window); the text written out stands
            // where the box puts the text itself, so that a value does not move when the box is edited.
            const Qt::LayoutDirection textDirection
                = m_edit->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            const Qt::Alignment alignment = QStyle::visualAlignment(textDirection, m_edit->alignment());
            painter.drawText(
                area, int(alignment), m_edit->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
        }

        QLineEdit* m_edit;
    };

    class TComboWrittenOut : public QObject
    {
    public:
        explicit TComboWrittenOut(QComboBox* combo)
            : QObject(combo)
            , m_combo(combo)
        {
            setObjectName(kComboPainterName);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched != m_combo || event->type() != QEvent::Paint || m_combo->isEditable())
                return false;
            QStylePainter painter(m_combo);
            painter.setPen(m_combo->palette().color(QPalette::Text));
            QStyleOptionComboBox option;
            (m_combo->*&TComboBoxAccess::initStyleOption)(&option);
            const QRect field
                = m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo);
            const int width = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
            option.currentText
                = option.fontMetrics.elidedText(ShownNameText(option.currentText), Qt::ElideMiddle, width);
            painter.drawComplexControl(QStyle::CC_ComboBox, option);
            painter.drawControl(QStyle::CE_ComboBoxLabel, option);
            return true;
        }

    private:
        QComboBox* m_combo;
    };

    // The painter set up on a box; the painters carry no type information of the toolkit's own, so
    // they are found by name and their own type.
    template <class T> T* PainterOf(const QObject& box, const QString& name)
    {
        return dynamic_cast<T*>(box.findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    }

} // namespace

QString ShownNameText(const QString& name) { return QString::fromStdString(ShownName(NameBytesFromQString(name))); }

TShownNameDelegate::TShownNameDelegate(QObject* parent, TShownNameKind kind, int bytesRole)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
    , m_bytesRole(bytesRole)
{ }

QString TShownNameDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    return Shown(m_kind, value.toString());
}

void TShownNameDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_bytesRole < 0)
        return;
    const QVariant bytes = index.data(m_bytesRole);
    if (bytes.typeId() != QMetaType::QByteArray)
        return;
    const QByteArray name = bytes.toByteArray();
    const std::string_view text(name.constData(), size_t(name.size()));
    // Written out from the bytes themselves, so that bytes which are no UTF-8 show as what they are.
    const QString writtenOut = QString::fromStdString(EscapeControlCharacters(text));
    option->text = m_kind == snkName ? IsolatedLeftToRight(writtenOut) : IsolatedInOwnDirection(writtenOut);
}

QString TShownNameDelegate::ShownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void ShowWrittenOutWhenIdle(QLineEdit* edit)
{
    if (edit == nullptr || PainterOf<TIdleWrittenOut>(*edit, kIdlePainterName))
        return;
    auto* painter = new TIdleWrittenOut(edit);
    edit->installEventFilter(painter);
    // The box inside an editable combo box gets its focus changes through the combo box.
    if (QWidget* proxy = edit->focusProxy())
        proxy->installEventFilter(painter);
    if (edit->parentWidget() && edit->parentWidget()->focusProxy() == edit)
        edit->parentWidget()->installEventFilter(painter);
    edit->update();
}

QString IdleWrittenOutText(const QLineEdit& edit)
{
    const auto* painter = PainterOf<TIdleWrittenOut>(edit, kIdlePainterName);
    return painter ? painter->Text() : QString();
}

void ShowNamesWrittenOut(QComboBox* combo)
{
    if (combo == nullptr || PainterOf<TComboWrittenOut>(*combo, kComboPainterName))
        return;
    combo->setItemDelegate(new TShownNameDelegate(combo));
    combo->installEventFilter(new TComboWrittenOut(combo));
    combo->update();
}

QString ComboShownText(const QComboBox& combo)
{
    const bool writtenOut = PainterOf<TComboWrittenOut>(combo, kComboPainterName) != nullptr;
    return writtenOut && !combo.isEditable() ? ShownNameText(combo.currentText()) : combo.currentText();
}

TFileChooser::TFileChooser(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // The desktop's own dialog draws names raw and cannot be reached; the toolkit's widgets can.
    setOption(DontUseNativeDialog, true);
    m_names = MakeChooserNamesModel(this);
    setProxyModel(m_names);
    TakeNamesThatAreNoUtf8();
    auto* names = new TShownNameDelegate(this);
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
        list->setItemDelegate(names);
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The size, type and date take the widths of their texts in the language shown, once a
        // folder's rows are there, rather than fixed widths that cut them in the middle; the name
        // takes the room that is left, so that the date is not pushed out of sight.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
        connect(
            static_cast<QFileSystemModel*>(m_names->sourceModel()), &QFileSystemModel::directoryLoaded, tree,
            [tree] {
                for (const int column : { kSizeColumn, kTypeColumn, kDateColumn })
                    tree->resizeColumnToContents(column);
            },
            Qt::QueuedConnection);
        tree->setItemDelegateForColumn(kNameColumn, names);
        tree->setItemDelegateForColumn(kTypeColumn, new TShownNameDelegate(this, snkWrittenOut));
        auto* ownDirection = new TShownNameDelegate(this, snkOwnDirection);
        tree->setItemDelegateForColumn(kSizeColumn, ownDirection);
        tree->setItemDelegateForColumn(kDateColumn, ownDirection);
    }
    if (auto* places = findChild<QListView*>(QStringLiteral("sidebar")))
        places->setItemDelegate(names);
    if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        ShowNamesWrittenOut(lookIn);
    if (auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // A name or path reads as written while it is typed too, in either direction of the window.
        fileName->setLayoutDirection(Qt::LeftToRight);
        ShowWrittenOutWhenIdle(fileName);
        if (QCompleter* completer = fileName->completer())
            completer->popup()->setItemDelegate(names);
    }
}

void TFileChooser::SetFolderTypeText(const QString& text) { SetChooserFolderTypeText(text); }

void TFileChooser::TakeNamesThatAreNoUtf8()
{
    auto* list = findChild<QListView*>(QStringLiteral("listView"));
    auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (list == nullptr || list->selectionModel() == nullptr || fileName == nullptr)
        return;
    // The toolkit takes a selected row whose file it cannot find for a folder and leaves the file-name
    // box as it was; a selection of added rows names them there itself, after the toolkit's turn.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list, fileName] {
        QStringList names;
        bool added = false;
        for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
            if (const TChooserName* entry = ChooserNameAt(*m_names, index)) {
                added = true;
                names << NameBytesToQString(entry->Name);
            } else if (!static_cast<QFileSystemModel*>(m_names->sourceModel())->isDir(m_names->mapToSource(index))) {
                names << index.data().toString();
            }
        }
        if (!added || fileName->hasFocus())
            return;
        if (names.size() > 1)
            for (QString& name : names)
                name = u'"' + name + u'"';
        fileName->setText(names.join(u' '));
    });
    // The toolkit sets the new file type's filter after the box says it changed: the added rows follow
    // once it has.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(
            types, &QComboBox::currentIndexChanged, this, [this] { RefilterChooserNames(*m_names); },
            Qt::QueuedConnection);
    // The toolkit finds no file for such a name and keeps its accept button off; a name found here
    // turns it on again, after the toolkit's own check.
    connect(fileName, &QLineEdit::textChanged, this, [this] {
        // The toolkit renames its accept button with what the box names ("Open", "Choose").
        FitButtons();
        if (!ChosenByBytes())
            return;
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setEnabled(true);
    });
    // A double click or Enter on an added row would send the toolkit to the top of the file system,
    // the row's folder being unknown to it: an added file is chosen, an added folder stays where it is.
    for (QAbstractItemView* view : { static_cast<QAbstractItemView*>(list),
             static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView"))) }) {
        if (view == nullptr
            || !QObject::disconnect(view, SIGNAL(activated(QModelIndex)), this, SLOT(_q_enterDirectory(QModelIndex))))
            continue;
        connect(view, &QAbstractItemView::activated, this, [this, fileName](const QModelIndex& index) {
            if (const TChooserName* entry = ChooserNameAt(*m_names, index)) {
                if (!entry->Folder) {
                    fileName->setText(NameBytesToQString(entry->Name));
                    accept();
                }
                return;
            }
            QMetaObject::invokeMethod(this, "_q_enterDirectory", Q_ARG(QModelIndex, index));
        });
    }
}

std::optional<std::vector<std::string>> TFileChooser::ChosenByBytes() const
{
    const auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (fileName == nullptr)
        return std::nullopt;
    // One name, or several each in quotation marks, as the chooser writes a selection.
    const QString text = fileName->text();
    QStringList names;
    if (text.contains(u'"')) {
        const QStringList pieces = text.split(u'"');
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            names << pieces[i];
    } else if (!text.isEmpty()) {
        names << text;
    }
    const std::string folder = QFile::encodeName(directory().absolutePath()).toStdString();
    std::vector<std::string> paths;
    bool noUtf8 = false;
    for (const QString& name : names) {
        const std::string bytes = NameBytesFromQString(name);
        noUtf8 = noUtf8 || !IsValidUTF8(bytes);
        std::string path = bytes.starts_with('/') ? bytes : folder + (folder.ends_with('/') ? "" : "/") + bytes;
        struct stat info
        {
        };
        // Only a file that exists is chosen so; a name to write goes to the toolkit's own checks.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        paths.push_back(std::move(path));
    }
    if (!noUtf8 || paths.empty())
        return std::nullopt;
    return paths;
}

std::vector<std::string> TFileChooser::SelectedNames() const
{
    if (!m_chosen.empty())
        return m_chosen;
    std::vector<std::string> names;
    for (const QString& file : selectedFiles())
        names.push_back(NameBytesFromQString(file));
    return names;
}

bool TFileChooser::ConfirmReplace(const QString& name)
{
    TDialogRequest request;
    request.Kind = dkQuestion;
    request.Caption = windowTitle().toStdString();
    request.Message = tr("%1 already exists.\nDo you want to replace it?").arg(ShownNameText(name)).toStdString();
    const TDialogAnswer answer = DialogService().Show(request, [this, &request] {
        TDialogAnswer shown;
        shown.ModalResult = QMessageBox::warning(this, windowTitle(), QString::fromStdString(request.Message),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes
            ? mrYes
            : mrNo;
        return shown;
    });
    return answer.ModalResult == mrYes;
}

void TFileChooser::WarnNotFound(const QString& name)
{
    TDialogRequest request;
    request.Kind = dkMessage;
    request.Caption = windowTitle().toStdString();
    request.Message = tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                          .arg(ShownNameText(name))
                          .toStdString();
    (void)DialogService().Show(request, [this, &request] {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(request.Message));
        return TDialogAnswer();
    });
}

void TFileChooser::accept()
{
    m_chosen.clear();
    // Names the toolkit cannot read are taken here, by their bytes; the toolkit would refuse them.
    if (std::optional<std::vector<std::string>> chosen = ChosenByBytes()) {
        if (fileMode() == ExistingFile && chosen->size() > 1)
            return;
        if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite)
            && !ConfirmReplace(NameBytesToQString(chosen->front().substr(chosen->front().rfind('/') + 1))))
            return;
        m_chosen = std::move(*chosen);
        QDialog::accept();
        return;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    // The chooser's own questions would name the file raw; these name it written out and leave the
    // rest (a folder typed opens it, a name too long is refused) to the chooser.
    if (acceptMode() == AcceptSave) {
        const QFileInfo target(files.front());
        if (testOption(DontConfirmOverwrite) || !target.exists() || target.isDir()) {
            QFileDialog::accept();
            return;
        }
        if (!ConfirmReplace(target.fileName()))
            return;
        setOption(DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, false);
        return;
    }
    if (fileMode() == ExistingFile || fileMode() == ExistingFiles)
        for (const QString& file : files)
            if (!QFileInfo::exists(file)) {
                WarnNotFound(QFileInfo(file).fileName());
                return;
            }
    QFileDialog::accept();
}

void TFileChooser::FitButtons()
{
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr)
        return;
    // A label's glyphs may reach beyond its advance (an Arabic vowel mark at its end): each button
    // is as wide as what its label draws, with the style's margins.
    for (QAbstractButton* button : buttons->buttons()) {
        const QFontMetrics metrics = button->fontMetrics();
        const QString label = QString(button->text()).remove(u'&');
        const int drawn = std::max(metrics.boundingRect(label).width(), metrics.horizontalAdvance(label));
        button->setMinimumWidth(std::max(button->sizeHint().width(), drawn + 4 * metrics.averageCharWidth()));
    }
}

bool TFileChooser::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished)
        if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child()))
            WriteOutNamesIn(*box);
    const bool handled = QFileDialog::event(event);
    // The buttons are measured once the chooser has given them their texts in the new language.
    if (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange)
        FitButtons();
    return handled;
}

void TFileChooser::WriteOutNamesIn(QMessageBox& box) const
{
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    if (list == nullptr || list->selectionModel() == nullptr)
        return;
    // The toolkit quotes the name it asks about ("Are you sure you want to delete '%1'?"); only a
    // quoted whole name is replaced, never a piece of the question's own words.
    QString text = box.text();
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        const QString name = index.data(QFileSystemModel::FileNameRole).toString();
        if (!name.isEmpty())
            text.replace(u'\'' + name + u'\'', u'\'' + ShownNameText(name) + u'\'');
    }
    if (text != box.text())
        box.setText(text);
}

} // namespace rs
