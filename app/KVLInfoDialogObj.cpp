// The information window: building it in code, refreshing its texts and header per language, the
// mouse wheel over its pages, and the built-in page texts in English, German, Spanish and French.
#include "app/KVLInfoDialogObj.h"

#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprProgramTexts.h"
#include "localisation/SprResGlobal.h"
#include "platform/Ascii.h"

#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <string_view>

namespace rs {

namespace {

    // The window's least width, wider where its page captions need it.
    constexpr int kLeastWindowWidth = 660;

    // The page captions in page order. Refresh indexes this list by page minus kInfoPageFirst, so
    // it needs one entry per page.
    constexpr int32_t kPageCaptionIds[]
        = { kSprIntroduction, kSprBugsImprovements, kSprSoftware, kSprIndividual, kSprWhyDonate, kSprLicenceAbout };

    using TVariants = TSiteVariants;

    // Shortens the calls below to the per-language text that PickSiteVariant selects.
    std::string Pick(const TVariants& texts, LanguageId language) { return PickSiteVariant(texts, language); }

    // Builds the panel's link mark-up. AddressesAsWritten searches for exactly this "<a=", ">" and
    // "</a>" form.
    std::string Link(const std::string& address, const std::string& caption)
    {
        return "<a=" + address + ">" + caption + "</a>";
    }

    // The mark-up with each link that shows an address (a text with a dot and without blanks or
    // tags) drawn as written: escaped and a left-to-right isolate, so that in a right-to-left window
    // its trailing "/" stays at its right end. The address the link opens stays as it is.
    std::string AddressesAsWritten(const std::string& markup)
    {
        // Rebuilds the mark-up piece by piece. Each pass copies the text up to and including a
        // link's '>', then the shown text, which may be rewritten. It then sets pos to "</a>", so
        // the closing tag goes out with the next piece and the next search starts behind it.
        std::string result;
        size_t pos = 0;
        for (;;) {
            const size_t open = markup.find("<a=", pos);
            const size_t textStart = open == std::string::npos ? open : markup.find('>', open);
            const size_t close = textStart == std::string::npos ? textStart : markup.find("</a>", textStart);
            // The loop ends when any part is missing: no further "<a=", or a "<a=" without '>' or
            // "</a>". Whatever is left from pos on is then copied unchanged.
            if (close == std::string::npos)
                break;
            // The text between '>' and "</a>". For "<a=x>y.org/</a>" this is "y.org/".
            const std::string_view shown = std::string_view(markup).substr(textStart + 1, close - textStart - 1);
            result.append(markup, pos, textStart + 1 - pos);
            // "y.org/" is rewritten, while "More information" (a blank, no dot) and an "<img=...>"
            // caption (a tag) stay as they are.
            if (shown.find('.') != std::string_view::npos && shown.find_first_of(" <") == std::string_view::npos)
                result += ShownName(shown);
            else
                result += shown;
            pos = close;
        }
        result.append(markup, pos, std::string::npos);
        return result;
    }

    // clang-format off

    constexpr TVariants kSoftwareHeading = { "Software", "Software", "Software", "Logiciels" };
    // The opening sentence of the software page (tag 5002), placed before the list of programs.
    constexpr TVariants kSoftwareIntro = {
        "Kovaldt Soft writes small programs that do one job well. Besides this program, these may be of use to you:",
        "Kovaldt Soft schreibt kleine Programme, die eine Aufgabe gut erledigen. Neben diesem Programm könnten Ihnen diese nützlich sein:",
        "Kovaldt Soft escribe pequeños programas que hacen bien una tarea. Además de este programa, estos pueden serle útiles:",
        "Kovaldt Soft écrit de petits programmes qui font bien une seule chose. En plus de ce programme, ceux-ci peuvent vous être utiles :",
    };
    // Caption of the closing link on the software page, which points to the site's "software/"
    // path.
    constexpr TVariants kSoftwareAll = {
        "All programs of Kovaldt Soft", "Alle Programme von Kovaldt Soft", "Todos los programas de Kovaldt Soft",
        "Tous les logiciels de Kovaldt Soft" };

    // One block of the page for tag 5003: a bold heading, a text, then a link to the site address
    // followed by Page.
    struct TSection
    {
        TVariants Heading;
        TVariants Text;
        std::string_view Page;
    };

    // The sections appear on the page in this order.
    constexpr TSection kIndividualSections[] = {
        { { "Custom Software for Windows, Linux and macOS", "Individuelle Software für Windows, Linux und macOS",
            "Software a medida para Windows, Linux y macOS", "Logiciels sur mesure pour Windows, Linux et macOS" },
          { "Kovaldt Soft develops programs to your needs, from a small tool that saves you a daily chore to a complete application.",
            "Kovaldt Soft entwickelt Programme nach Ihren Wünschen, vom kleinen Werkzeug, das Ihnen eine tägliche Arbeit abnimmt, bis zur vollständigen Anwendung.",
            "Kovaldt Soft desarrolla programas a su medida, desde una pequeña herramienta que le ahorra una tarea diaria hasta una aplicación completa.",
            "Kovaldt Soft développe des programmes selon vos besoins, du petit outil qui vous épargne une tâche quotidienne à l'application complète." },
          "individual-software/" },
        { { "Web Applications and Web Design", "Webanwendungen und Webdesign", "Aplicaciones web y diseño web",
            "Applications web et conception de sites" },
          { "We also build web applications and web sites that work in every browser and on every device.",
            "Wir erstellen auch Webanwendungen und Webseiten, die in jedem Browser und auf jedem Gerät funktionieren.",
            "También creamos aplicaciones y sitios web que funcionan en cualquier navegador y dispositivo.",
            "Nous créons aussi des applications et des sites web qui fonctionnent dans tous les navigateurs et sur tous les appareils." },
          "web/" },
        { { "Further Offers", "Weitere Angebote", "Otras ofertas", "Autres offres" },
          { "Adapting an existing program, converting data or advice on a project: ask us, the first answer is free.",
            "Anpassung eines bestehenden Programms, Umwandlung von Daten oder Beratung zu einem Projekt: Fragen Sie uns, die erste Antwort ist kostenlos.",
            "Adaptar un programa existente, convertir datos o asesorar sobre un proyecto: pregúntenos, la primera respuesta es gratuita.",
            "Adapter un programme existant, convertir des données ou conseiller un projet : demandez-nous, la première réponse est gratuite." },
          "services/" },
    };

    // Caption of each section's link on the page for tag 5003.
    constexpr TVariants kMoreInformation = { "More information", "Weitere Informationen", "Más información",
        "Plus d'informations" };
    // The picture tag that the donation page (tag 5004) shows for each language.
    constexpr TVariants kDonationPicture = { "<img=donen>", "<img=donde>", "<img=dones>", "<img=donfr>" };
    constexpr TVariants kDonationLink = { "Support the development of this program", "Die Entwicklung dieses Programms unterstützen",
        "Apoyar el desarrollo de este programa", "Soutenir le développement de ce programme" };
    // The "<Y>" mark is replaced by the year span when the page for tag 5005 is built.
    constexpr TVariants kRightsNotice = { "Copyright © <Y> Kovaldt Soft. All rights reserved.",
        "Copyright © <Y> Kovaldt Soft. Alle Rechte vorbehalten.", "Copyright © <Y> Kovaldt Soft. Todos los derechos reservados.",
        "Copyright © <Y> Kovaldt Soft. Tous droits réservés." };
    // Opens a new paragraph before the version number, which follows directly.
    constexpr TVariants kVersion = { "<p>Version ", "<p>Version ", "<p>Versión ", "<p>Version " };
    constexpr TVariants kThanks = { "<b>Thanks</b><p2>", "<b>Danke</b><p2>", "<b>Agradecimientos</b><p2>",
        "<b>Remerciements</b><p2>" };
    // clang-format on

    // Turns a wheel turn over a page panel into a scroll of its scroll area: one notch of 120 moves
    // 120 pixels.
    class TWheelForwarder : public QObject
    {
    public:
        // Parented to the window, so it is deleted together with it. One filter serves every page
        // panel.
        explicit TWheelForwarder(QDialog* window)
            : QObject(window)
            , m_window(window)
        { }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Wheel)
                return false;
            // Each panel carries its page number as "Tag". The matching scroll area is named "sb"
            // plus that number, as set up in BuildWindow.
            const int tag = watched->property("Tag").toInt();
            auto* area = m_window->findChild<QScrollArea*>(QStringLiteral("sb%1").arg(tag));
            // Without a matching area, the event goes on to the panel unchanged.
            if (!area)
                return false;
            QScrollBar* bar = area->verticalScrollBar();
            // A wheel turned away from the user gives a positive delta of 120 per notch. A bar at
            // 300 therefore moves to 180, toward the top.
            bar->setValue(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y());
            // Returning true swallows the event, so the panel never handles the wheel itself.
            return true;
        }

    private:
        QDialog* m_window;
    };

} // namespace

// No window is built here. The window is created on the first ShowInfoDialog.
TInfoDialogObj::TInfoDialogObj(QObject* owner)
    : QObject(owner)
{ }

// Deletes the window only if it is still open. The finished handler in BuildWindow clears
// m_window, so a window that has already closed is left to its own deletion.
TInfoDialogObj::~TInfoDialogObj()
{
    if (m_window)
        delete m_window.data();
}

void TInfoDialogObj::SetLanguage(LanguageId value)
{
    // The language is kept even while no window exists. The next BuildWindow and Refresh pick it
    // up.
    m_language = value;
    if (m_window)
        Refresh();
}

// tag is a page number, and the page is the widget named "tab" plus that number. A tag that names
// no page leaves the current page showing.
void TInfoDialogObj::ShowInfoDialog(int32_t tag)
{
    // An open window only turns to the asked page.
    if (m_window) {
        m_window->show();
        m_window->raise();
        auto* pages = m_window->findChild<QTabWidget*>(QStringLiteral("pc"));
        auto* page = m_window->findChild<QWidget*>(QStringLiteral("tab%1").arg(tag));
        if (pages && page)
            pages->setCurrentWidget(page);
        return;
    }
    // Refresh must follow BuildWindow, because the tabs are built with empty captions and the
    // panels without text.
    BuildWindow(tag);
    Refresh();
    // Centred on the screen, not over the owner window, where a dialog would open by itself.
    if (const QScreen* screen = m_window->screen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
}

void TInfoDialogObj::BuildWindow(int32_t tag)
{
    // The window belongs to the window of the component that owns this object (the main window, by
    // way of the program object). It is no main window of its own then: when the user ends the
    // program (File, Exit), the program does not run on for it, and it goes with its owner.
    QWidget* ownerWindow = nullptr;
    // Walks up the owner chain to the first widget and takes its top-level window. If no owner is
    // a widget, the dialog has no parent and stands alone.
    for (QObject* owner = parent(); owner && !ownerWindow; owner = owner->parent())
        if (owner->isWidgetType())
            ownerWindow = static_cast<QWidget*>(owner)->window();
    auto* window = new QDialog(ownerWindow, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QStringLiteral("InfoDialog"));
    // The dialog frees itself on close. The finished handler below stops m_window from pointing at
    // it afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setMinimumSize(kLeastWindowWidth, 550);
    window->resize(730, 600);
    m_window = window;
    // The closed window is freed a moment later; from now on it counts as gone.
    connect(window, &QDialog::finished, this, [this, window] {
        // Only the current window is cleared, so a late signal from an older window cannot drop a
        // newer one.
        if (m_window == window)
            m_window = nullptr;
    });

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header starts empty. Refresh loads its picture, or hides it when there is none.
    auto* header = new TStretchImage(window);
    header->setObjectName(QStringLiteral("headerimg"));
    header->DrawBorderBottom = true;
    layout->addWidget(header);

    auto* pages = new QTabWidget(window);
    pages->setObjectName(QStringLiteral("pc"));
    auto* pagesBox = new QVBoxLayout();
    pagesBox->setContentsMargins(5, 10, 5, 5);
    pagesBox->addWidget(pages);
    // Stretch factor 1 gives the pages all the height left below the header.
    layout->addLayout(pagesBox, 1);

    auto* wheel = new TWheelForwarder(window);
    // Builds one tab per page number. The names "tab", "sb" and "hp" plus the number are what
    // ShowInfoDialog, Refresh and the wheel filter look up, so all of them must stay in step.
    for (int32_t page = kInfoPageFirst; page <= kInfoPageLast; ++page) {
        auto* sheet = new QWidget();
        sheet->setObjectName(QStringLiteral("tab%1").arg(page));
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);

        auto* area = new QScrollArea(sheet);
        area->setObjectName(QStringLiteral("sb%1").arg(page));
        // TWheelForwarder reads this number from the panel, which carries the same "Tag" value.
        area->setProperty("Tag", page);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        // Pages scroll only vertically, and the content is sized to the area's width.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->verticalScrollBar()->setTracking(true);
        sheetLayout->addWidget(area);

        auto* content = new QWidget();
        auto* contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(15, 15, 15, 15);
        auto* panel = new THTMLPanel(content);
        panel->setObjectName(QStringLiteral("hp%1").arg(page));
        panel->setProperty("Tag", page);
        panel->resize(750, 100);
        panel->SetLinkColor(ColorLinks);
        panel->SetTransparentColorBitmapRes(0xFF00FF);
        panel->SetParagraphHeight(12);
        panel->SetParagraphHeight2(6);
        // Wheel turns over the panel reach the filter first, which scrolls the area instead.
        panel->installEventFilter(wheel);
        contentLayout->addWidget(panel);
        // The stretch keeps a short panel at the top of the page.
        contentLayout->addStretch(1);
        area->setWidget(content);

        // Tabs stay without captions until Refresh sets them in the current language.
        pages->addTab(sheet, QString());
        if (page == tag)
            pages->setCurrentWidget(sheet);
    }
}

void TInfoDialogObj::Refresh()
{
    // Called from SetLanguage and ShowInfoDialog. Without a window there is nothing to update.
    if (!m_window)
        return;
    // The window stands apart from the main window, so it follows the language's direction itself.
    m_window->setWindowTitle(QString::fromStdString(SprText(kSprHelpAndIntroduction)));
    m_window->setLayoutDirection(IsRightToLeftLanguage(m_language) ? Qt::RightToLeft : Qt::LeftToRight);
    // The page captions.
    if (auto* pages = m_window->findChild<QTabWidget*>(QStringLiteral("pc")))
        for (int i = 0; i < pages->count(); ++i) {
            // mid(3) drops "tab", so "tab5002" gives 5002. The range check keeps the index within
            // kPageCaptionIds.
            const int32_t page = pages->widget(i)->objectName().mid(3).toInt();
            if (page >= kInfoPageFirst && page <= kInfoPageLast)
                pages->setTabText(i, QString::fromStdString(SprText(kPageCaptionIds[page - kInfoPageFirst])));
        }
    // Every page's caption shows whole: the window is at least as wide as the row of tabs in the
    // language (Polish and Russian need more than its least width), beside the pages' margins.
    if (auto* pages = m_window->findChild<QTabWidget*>(QStringLiteral("pc"))) {
        // The 10 is the two side margins of 5 around the pages, and the frame is counted on both
        // sides. For example, a tab bar hint of 700 with a frame of 2 gives max(660, 714) = 714.
        const int margins = 10 + 2 * pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages);
        const int least = std::max(kLeastWindowWidth, pages->tabBar()->sizeHint().width() + margins);
        m_window->setMinimumWidth(least);
        // Only widens the window. A window that is already wider keeps its width.
        if (m_window->width() < least)
            m_window->resize(least, m_window->height());
    }
    // The panels and the header carry no meta-object of their own, so they are found by name as
    // widgets and then checked for their class.
    for (QWidget* widget : m_window->findChildren<QWidget*>()) {
        auto* panel = dynamic_cast<THTMLPanel*>(widget);
        if (!panel)
            continue;
        const QString name = panel->objectName();
        if (name.startsWith(QStringLiteral("hp"))) {
            // mid(2) drops "hp". A panel outside the page range keeps its text.
            const int32_t page = name.mid(2).toInt();
            if (page >= kInfoPageFirst && page <= kInfoPageLast)
                panel->SetHTML(AddressesAsWritten(GetInfoPageText(page)));
        }
        // Every panel, matching name or not, gets these link settings.
        panel->URLAppendix = ProgURLRef;
        panel->URLAppendixForURLPart = kInfoMakerDomain;
        panel->SetLinkColor(ColorLinks);
    }
    if (auto* header = dynamic_cast<TStretchImage*>(m_window->findChild<QWidget*>(QStringLiteral("headerimg")))) {
        QImage picture;
        // Without a handler, or when the handler leaves the image empty, the header is hidden
        // below.
        if (OnFetchHeaderImage)
            OnFetchHeaderImage(m_language, picture);
        header->SetPicture(picture);
        if (!picture.isNull()) {
            // The header is fixed at the picture's height plus one, so the layout does not stretch
            // it.
            header->setFixedHeight(header->OriginalImageHeight() + 1);
            header->setVisible(true);
        } else {
            header->setVisible(false);
        }
    }
    m_window->update();
}

// Assembles one page's mark-up for m_language from program texts and the built-in variants. Tags
// 5000 to 5005 each build one page, and any other tag gives an empty string. Every link goes
// through Link, in the form AddressesAsWritten rewrites.
std::string TInfoDialogObj::GetInfoPageText(int32_t tag) const
{
    const LanguageId language = m_language;
    const std::string site = MakerSiteAddress(language);
    std::string text;
    switch (tag) {
    case 5000:
        // The introduction heading shows only when there are help texts. The concerns section
        // follows in every case.
        if (!HelpTexts.empty()) {
            text += "<b>" + SprText(kSprIntroduction) + "</b><p2>";
            for (const int32_t id : HelpTexts)
                text += SprText(id) + "<p>";
        }
        text += "<b>" + SprText(kSprYourConcerns) + "</b><p2>" + SprText(kSprIfYouShouldHaveAnySuggestions) + "<p>"
            + SprText(kSprOnAskportalInvalidWeHaveEstablished);
        break;
    case 5001:
        text = "<b>" + SprText(kSprReportBugOrImprovement727) + "</b><p2>"
            + SprText(kSprWeAreConstantlyEndeavoredToOffer) + "<p>" + SprText(kSprIfYouWishYouCanAlso) + "<p>"
            + SprText(kSprUnderCircumstancesMaybeACustomMade);
        break;
    case 5002: {
        text = "<b>" + Pick(kSoftwareHeading, language) + "</b><p2>" + Pick(kSoftwareIntro, language) + "<p>";
        // A case-insensitive match of each entry's code against ProgID keeps the running program
        // out of its own list.
        const std::string own = AsciiUpperCase(ProgID);
        for (const TMakerProgram& entry : MakerPrograms()) {
            if (AsciiUpperCase(entry.Code) == own)
                continue;
            // The entry's page address is the maker site plus the entry's own path. Both icon and
            // name link to it.
            const std::string page = site + std::string(entry.Page);
            // The icon at the left, its top remembered; name and line beside it from the same top; the
            // next entry starts below the icon.
            text += "<setstartx=0><remy><hint=" + std::string(entry.Name) + ">"
                + Link(page, "<img=" + std::string(entry.Icon) + ">") + "</hint><setremy><movey=3><setstartx=55><b>"
                + Link(page, std::string(entry.Name)) + "</b><br>" + Pick(entry.Description, language)
                + "<setstartx=0><setremy><movey=52>";
        }
        // After all entries comes one link to the overview of all programs.
        text += "<p>" + Link(site + "software/", Pick(kSoftwareAll, language));
        break;
    }
    case 5003: {
        // "<p>" is placed only between sections, never before the first.
        bool first = true;
        for (const TSection& section : kIndividualSections) {
            if (!first)
                text += "<p>";
            first = false;
            text += "<b>" + Pick(section.Heading, language) + "</b><p2>" + Pick(section.Text, language) + "<br>"
                + Link(site + std::string(section.Page), Pick(kMoreInformation, language));
        }
        break;
    }
    case 5004:
        text = "<b>" + SprText(kSprWhyDonate) + "</b><p2>" + Pick(kDonationPicture, language) + "<p>"
            + Link(site + "donate/", Pick(kDonationLink, language));
        break;
    case 5005: {
        // With ProgYear A and a different compilation year B, the notice shows "A-B". An equal or
        // empty compilation year shows A alone.
        const std::string years = ProgYear == ProgCompilationYear || ProgCompilationYear.empty()
            ? ProgYear
            : ProgYear + "-" + ProgCompilationYear;
        // Puts that year span in place of "<Y>" in the notice.
        const std::string notice = FillSprPlaceholders(Pick(kRightsNotice, language), { { "<Y>", years } });
        text = "<b>" + SprText(kSprLicenceAbout) + "</b><p2>" + notice + Pick(kVersion, language) + ProgVersion + "<p>";
        // The thanks heading and its lines appear only when InfoThanks has entries, with one line
        // break after each.
        if (!InfoThanks.empty()) {
            text += "<br>" + Pick(kThanks, language);
            for (const std::string& line : InfoThanks)
                text += line + "<br>";
        }
        break;
    }
    // An unknown tag leaves text empty, so its panel shows nothing.
    default:
        break;
    }
    return text;
}

} // namespace rs
