// A short scripted session of the desktop program, for memory checkers (./dev valgrind): the
// program as main() starts it, and a user who
//  1. sets up and starts; during the animation toggles circle 1 in and out, moves the slider
//     and presses "Start" again, which runs a whole animation inside the first one's wait;
//     saves the picture as PNG in the first wait and as SVG inside the nested animation;
//  then opens the saved PNG, replayed on a worker thread, and waits until it is taken over;
//  2. starts again and, during the animation, sets up with a radius beyond the double range,
//     which reports an overflow and ends that animation;
//  3. sets up, starts, and during the animation flips a direction, closes the control panel
//     (which only hides it) and closes the drawing plane, which ends the program once the
//     animation has finished. With the argument "exit" the user presses "Exit" instead.
//
// Errors go to standard error instead of a modal box, so the session never waits for a click.
// SESSION_TRACE=1 in the environment prints the ticks and the ends of the animations.

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "app/application.h"
#include "app/error_report.h"
#include "app/picture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool pressExit = false;
bool trace = false;
int part = 0;  // the numbered part of the session above
int tick = 0;  // ticks of the pacing timer since this part's "Start"
QString saveTo;  // the file the next Save Picture… writes

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A click that the user makes now: it reaches the panel as the next event, inside whatever
// wait the animation is in, not inside the tick's handler (the pacing timer does not tick
// again until its handler has returned).
void ClickSoon(QWidget* widget)
{
    QTimer::singleShot(0, widget, [widget] { Click(widget); });
}

// Runs inside the animations' waits, after the panel has handled the tick.
void OnTick()
{
    TControl_Panel* const p = Control_Panel;
    ++tick;
    if (trace) std::fprintf(stderr, "part %d tick %d\n", part, tick);
    switch (part * 100 + tick) {
    case 103: ClickSoon(p->StaticText12); break;  // circle 1 inside
    case 104: ClickSoon(p->StaticText12); break;  // and back outside
    case 102:
        saveTo = QDir(QDir::tempPath()).filePath(QStringLiteral("app_session-%1.png").arg(QCoreApplication::applicationPid()));
        QTimer::singleShot(0, Draw2D, [] { Draw2D->SavePicture(); });
        break;
    case 105: p->TrackBar1->setValue(2); break;
    case 106: p->TrackBar1->setValue(1); break;
    case 108: ClickSoon(p->Start_Button); break;
    case 111:
        saveTo.replace(QStringLiteral(".png"), QStringLiteral(".svg"));
        QTimer::singleShot(0, Draw2D, [] { Draw2D->SavePicture(); });
        break;
    case 203:
        p->EditR1->setText(QStringLiteral("1e309"));
        ClickSoon(p->Button2);
        break;
    case 303: ClickSoon(p->StaticText18); break;
    case 305: QTimer::singleShot(0, p, [p] { p->close(); }); break;
    case 310:
        if (pressExit)
            ClickSoon(p->Button1);
        else
            QTimer::singleShot(0, Draw2D, [] { Draw2D->close(); });
        break;
    default: break;
    }
}

void Start(int number)
{
    part = number;
    tick = 0;
    Click(Control_Panel->Start_Button);
    if (trace) std::fprintf(stderr, "part %d: the animation has ended after %d ticks\n", part, tick);
}

} // namespace

int main(int argc, char** argv)
{
    pressExit = argc > 1 && std::strcmp(argv[1], "exit") == 0;
    trace = std::getenv("SESSION_TRACE") != nullptr;
    rollograph::app::SetProgramFile(QString::fromLocal8Bit(argv[0]));
    QApplication app(argc, argv);
    rollograph::app::SetErrorReporter([](const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    rollograph::app::SetPictureWarner([](QWidget*, const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    rollograph::app::SetSaveFileAsker([](QWidget*, const QString&, const QString&, const QString&,
                                         const rollograph::app::SaveAnswer& answer) { answer(saveTo); });

    QTimer::singleShot(0, [] {
        TControl_Panel* const p = Control_Panel;
        p->Timer1->setInterval(20);  // skip the second before the first tick
        QObject::connect(p->Timer1, &QTimer::timeout, p, OnTick);
        p->EditN->setText(QStringLiteral("0.1"));  // 40 frames
        Click(p->Button2);
        Start(1);
        const QString png = QString(saveTo).replace(QStringLiteral(".svg"), QStringLiteral(".png"));
        p->OpenFigureFile(png);
        if (!QTest::qWaitFor([p] { return p->OpeningFigure() == nullptr; }, 60000))
            std::fprintf(stderr, "the figure was not taken over in time\n");
        else if (trace)
            std::fprintf(stderr, "opened %s\n", qPrintable(png));
        // The SVG is written on a worker thread: let it finish before its file goes.
        QTest::qWaitFor([] { return rollograph::app::PictureBeingSaved() == nullptr; }, 60000);
        QFile::remove(png);
        QFile::remove(saveTo);
        Start(2);
        p->EditR1->setText(QStringLiteral("6"));
        Click(p->Button2);
        Start(3);
    });
    return rollograph::app::RunProgram();
}
