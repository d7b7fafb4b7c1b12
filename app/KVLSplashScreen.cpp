// The splash window and the two functions that show it.
#include "app/KVLSplashScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDirIterator>
#include <QFileInfo>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace rs {

namespace {

    QPointer<TSplashScreen>& Current()
    {
        static QPointer<TSplashScreen> current;
        return current;
    }

    // The picture control: a click closes the splash at once.
    class TSplashImage : public QLabel
    {
    public:
        using QLabel::QLabel;
        std::function<void()> OnClick;

    protected:
        void mousePressEvent(QMouseEvent* event) override
        {
            if (event->button() == Qt::LeftButton && OnClick)
                OnClick();
        }
    };

    // The program's own picture resource whose name, with or without extension, equals the name in
    // any case; an empty picture when there is none.
    QImage ResourcePicture(const std::string& name)
    {
        const QString wanted = QString::fromStdString(name);
        // raw-lookup: the program's own resources
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // raw-lookup: the program's own resources
            const QFileInfo info(it.next());
            if (info.fileName().compare(wanted, Qt::CaseInsensitive) == 0
                || info.completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0)
                return QImage(info.filePath());
        }
        return QImage();
    }

} // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The empty window is white, whatever the desktop's colours.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    resize(300, 200);

    auto* image = new TSplashImage(this);
    image->setObjectName(QStringLiteral("SplashImage"));
    image->setCursor(Qt::PointingHandCursor);
    image->OnClick = [this] {
        m_timer->stop();
        close();
    };
    m_image = image;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TSplashScreen::Tick);
}

TSplashScreen::~TSplashScreen() = default;

void TSplashScreen::Tick()
{
    ++m_tickCount;
    if (m_tickCount >= 5) {
        m_timer->stop();
        close();
    }
}

void TSplashScreen::closeEvent(QCloseEvent* event)
{
    // The window is freed a moment later; a call made meanwhile builds a new one.
    if (Current() == this)
        Current() = nullptr;
    QWidget::closeEvent(event);
}

void ShowSplashForm(int32_t duration, const std::string& resourceName, const QImage* picture)
{
    // A splash window already shown only comes to the front.
    if (TSplashScreen* shown = Current()) {
        shown->show();
        shown->raise();
        return;
    }
    auto* splash = new TSplashScreen();
    Current() = splash;
    // The picture comes from the named resource, else from the given image.
    QImage content;
    if (!resourceName.empty())
        content = ResourcePicture(resourceName);
    else if (picture)
        content = *picture;
    if (!content.isNull()) {
        splash->m_image->setPixmap(QPixmap::fromImage(content));
        splash->m_image->resize(splash->m_image->sizeHint());
        // The window takes the size of its picture.
        splash->resize(splash->m_image->size());
    } else {
        splash->m_image->resize(splash->size());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    // The window closes after five ticks that together last the duration.
    splash->m_timer->setInterval(std::max(duration / 5, 0));
    splash->m_timer->start();
    splash->show();
}

void ShowSplashPicture(const QImage* picture, int32_t duration) { ShowSplashForm(duration, std::string(), picture); }

TSplashScreen* CurrentSplashScreen() { return Current(); }

} // namespace rs
