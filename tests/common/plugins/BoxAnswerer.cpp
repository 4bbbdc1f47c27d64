// A stand-in for the user inside the built program, for tests that start it
// as a user does. Qt loads it when the environment names it
// (QT_QPA_GENERIC_PLUGINS=tvboxanswerer, with QT_PLUGIN_PATH leading to the
// folder that holds generic/). It presses Return on every message box,
// after writing what the box says on standard output ("box: " and the text,
// line breaks as \n), and once the program waits for input with its main
// window up and no box open, quits it with Ctrl+Q.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {

class BoxAnswerer : public QObject {
public:
    BoxAnswerer() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            std::printf("box: %s\n", box->text().toUtf8().replace('\n', "\\n").constData());
            std::fflush(stdout);
            // Once the box waits for its answer.
            const QPointer<QMessageBox> shown(box);
            QMetaObject::invokeMethod(
                box, [shown] {
                    if (shown)
                        QTest::keyClick(shown, Qt::Key_Return);
                },
                Qt::QueuedConnection);
        } else if (watched->isWidgetType() && watched->objectName() == QLatin1String("MainWindow")
                   && !m_window) {
            m_window = static_cast<QWidget*>(watched);
            m_quitWatch = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                                  [this] { quitWhenIdle(); });
        }
        return false;
    }

private:
    // The application's own loop (not a box's, not the opening's processing
    // of events) has nothing more to do.
    void quitWhenIdle()
    {
        if (!m_window || !m_window->isVisible() || QThread::currentThread()->loopLevel() < 1
            || QApplication::activeModalWidget())
            return;
        disconnect(m_quitWatch);
        QMetaObject::invokeMethod(
            this, [this] {
                if (!m_window)
                    return;
                QApplication::setActiveWindow(m_window);  // as a click on it does
                QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> m_window;
    QMetaObject::Connection m_quitWatch;
};

}  // namespace

class BoxAnswererPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "boxanswerer.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("tvboxanswerer"), Qt::CaseInsensitive) == 0 ? new BoxAnswerer : nullptr;
    }
};

#include "BoxAnswerer.moc"
