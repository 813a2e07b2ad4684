#include "ui/BACKUPFO/BackupForm.h"

#include "platform/User.h"
#include "platform/WinHelp.h"
#include "platform/WindowPlacement.h"
#include "platform/controls/Twips.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "ui/BACKUPFO/Pictures.h"
#include "ui/WindowTexts.h"

#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>

#include <initializer_list>

namespace porukano {

using namespace platform;

namespace {

constexpr unsigned kGrey = 0xC0C0C0;
constexpr unsigned kListYellow = 0xFFFFE0;
constexpr int kWindowTopic = 1000;

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    SetRectTwips(control, left, top, width, height);
    return control;
}

template <class Control>
Control* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    return Place(new Control(parent), name, left, top, width, height);
}

Label* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& caption, Qt::AlignmentFlag align) {
    auto* label = Make<Label>(parent, name, left, top, width, height);
    label->setCaption(caption);
    if (align == Qt::AlignLeft) {
        label->setAlignmentLeft();
    } else if (align == Qt::AlignRight) {
        label->setAlignmentRight();
    } else {
        label->setAlignmentCenter();
    }
    return label;
}

SSRibbon* MakeRibbon(QWidget* parent, const char* name, int left, int top, const QPixmap& picture,
                     int group, int topic) {
    auto* ribbon = Make<SSRibbon>(parent, name, left, top, 375, 375);
    ribbon->setPicture(picture);
    ribbon->setGroupNumber(group);
    SetBackColor(ribbon, kGrey);
    SetHelpTopic(ribbon, topic);
    return ribbon;
}

PictureBox* MakePicture(QWidget* parent, const char* name, int left, const QPixmap& picture) {
    auto* box = Make<PictureBox>(parent, name, left, 2280, 300, 300);
    box->setPicture(picture);
    SetBackColor(box, kGrey);
    return box;
}

SSPanel* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* panel = Make<SSPanel>(parent, name, left, top, width, height);
    SetBackColor(panel, kGrey);
    return panel;
}

template <class List>
List* MakeList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* list = Make<List>(parent, name, left, top, width, height);
    SetBackColor(list, kListYellow);
    SetHelpTopic(list, 4000);
    return list;
}

// Siblings are given front-most first, as they overlap on screen.
void Stack(std::initializer_list<QWidget*> frontFirst) {
    for (auto it = std::rbegin(frontFirst); it != std::rend(frontFirst); ++it) {
        (*it)->raise();
    }
}

BackupForm* theForm = nullptr;

}  // namespace

BackupForm::BackupForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BackupForm"));
    setWindowTitle(ApplicationTitle());
    setWindowIcon(QIcon(WindowIconPicture()));
    setFixedSize(TwipsToPixels(7470), TwipsToPixels(5535));
    move(TwipsToPixels(2565), TwipsToPixels(1845));
    KeepOnScreenWhenShown(this);
    SetBackColor(this, kGrey);
    SetForeColor(this, 0x000000);
    SetHelpTopic(this, kWindowTopic);
    // The texts are Japanese; a CJK face keeps them from turning into boxes.
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    setMouseTracking(true);

    HelpMsgPanel = MakePanel(this, "HelpMsgPanel", 120, 5040, 7215, 375);
    HelpMsgPanel->setCaption(texts::HelpPanelCaption());
    Panel3D2 = MakePanel(this, "Panel3D2", 120, 840, 7215, 4095);
    SetHelpTopic(Panel3D2, kWindowTopic);
    Panel3D1 = MakePanel(this, "Panel3D1", 120, 120, 7215, 615);
    Stack({HelpMsgPanel, Panel3D2, Panel3D1});

    // The central panel.
    RestoreDistnatePicture =
        MakePicture(Panel3D2, "RestoreDistnatePicture", 3840, SingleDiskPicture());
    RestoreSourcePicture = MakePicture(Panel3D2, "RestoreSourcePicture", 3120, DiskStackPicture());
    BackupDistnatePicture =
        MakePicture(Panel3D2, "BackupDistnatePicture", 3840, DiskStackPicture());
    BackupSourcePicture = MakePicture(Panel3D2, "BackupSourcePicture", 3120, SingleDiskPicture());
    ExitCommand = Place(new CommandButton(texts::ExitCaption(), Panel3D2), "ExitCommand", 5880, 960,
                        1215, 615);
    SetHelpTopic(ExitCommand, 9000);
    StartCommand = Place(new CommandButton(texts::StartCaption(), Panel3D2), "StartCommand", 5880,
                         240, 1215, 615);
    SetHelpTopic(StartCommand, 8000);
    Panel3D3 = MakePanel(Panel3D2, "Panel3D3", 3360, 120, 2295, 1695);
    DistnateDrive = MakeList<DriveListBox>(Panel3D2, "DistnateDrive", 4200, 3600, 2775, 390);
    DistnateDir = MakeList<DirListBox>(Panel3D2, "DistnateDir", 4200, 1920, 2775, 1530);
    SourceDrive = MakeList<DriveListBox>(Panel3D2, "SourceDrive", 240, 3600, 2775, 390);
    SourceDir = MakeList<DirListBox>(Panel3D2, "SourceDir", 240, 1920, 2775, 1530);
    SourceFile = MakeList<FileListBox>(Panel3D2, "SourceFile", 240, 120, 3015, 1650);
    Label1 = MakeLabel(Panel3D2, "Label1", 3000, 3240, 1215, 255, texts::FileCaption(),
                       Qt::AlignHCenter);
    BackupModeLabel =
        MakeLabel(Panel3D2, "BackupModeLabel", 3000, 3480, 1215, 255, {}, Qt::AlignHCenter);

    // The arrow between the mode pictures: white edges catch the light, grey ones are in shade.
    struct Edge {
        Line** line;
        const char* name;
        int x1, y1, x2, y2;
        unsigned color;
        int width;
    };
    const Edge arrow[] = {
        {&BackupLine1, "BackupLine1", 3840, 2880, 3720, 2520, 0xFFFFFF, 1},
        {&BackupLine2, "BackupLine2", 3840, 2880, 3720, 3240, 0xFFFFFF, 1},
        {&BackupLine3, "BackupLine3", 3720, 2520, 3720, 2640, 0x808080, 2},
        {&BackupLine4, "BackupLine4", 3720, 3240, 3720, 3120, 0x808080, 2},
        {&BackupLine5, "BackupLine5", 3720, 2640, 3480, 2640, 0x808080, 2},
        {&BackupLine6, "BackupLine6", 3480, 3120, 3720, 3120, 0xFFFFFF, 2},
        {&BackupLine7, "BackupLine7", 3480, 2640, 3480, 3120, 0x808080, 2},
    };
    for (const Edge& edge : arrow) {
        auto* line = new Line(Panel3D2);
        line->setObjectName(QString::fromLatin1(edge.name));
        line->setPoints(edge.x1, edge.y1, edge.x2, edge.y2);
        line->setColor(edge.color);
        line->setLineWidth(edge.width);
        *edge.line = line;
    }
    Stack({RestoreDistnatePicture,
           RestoreSourcePicture,
           BackupDistnatePicture,
           BackupSourcePicture,
           ExitCommand,
           StartCommand,
           Panel3D3,
           DistnateDrive,
           DistnateDir,
           SourceDrive,
           SourceDir,
           SourceFile,
           Label1,
           BackupModeLabel,
           BackupLine1,
           BackupLine2,
           BackupLine3,
           BackupLine4,
           BackupLine5,
           BackupLine6,
           BackupLine7});

    // The file-information panel.
    DiskNumberLabel =
        MakeLabel(Panel3D3, "DiskNumberLabel", 120, 1320, 1455, 375, {}, Qt::AlignRight);
    FileTimeLabel = MakeLabel(Panel3D3, "FileTimeLabel", 1200, 960, 975, 375, {}, Qt::AlignLeft);
    FileDateLabel = MakeLabel(Panel3D3, "FileDateLabel", 240, 960, 975, 375, {}, Qt::AlignLeft);
    Label3 =
        MakeLabel(Panel3D3, "Label3", 1680, 600, 495, 375, texts::ByteCaption(), Qt::AlignLeft);
    FileSizeLabel = MakeLabel(Panel3D3, "FileSizeLabel", 120, 600, 1455, 375, {}, Qt::AlignRight);
    FileNameLabel = MakeLabel(Panel3D3, "FileNameLabel", 120, 240, 1455, 375, {}, Qt::AlignRight);
    FileNameLabel->setElideMiddle(true);
    Stack({DiskNumberLabel, FileTimeLabel, FileDateLabel, Label3, FileSizeLabel, FileNameLabel});

    // The toolbar: Exit, the mode pair, the run pair, Help. Each pair is a group of its frame.
    Frame3D2 = Make<SSFrame>(Panel3D1, "Frame3D2", 1440, 120, 735, 375);
    StopPush = MakeRibbon(Frame3D2, "StopPush", 360, 0, StopPicture(), 1, 5000);
    StartPush = MakeRibbon(Frame3D2, "StartPush", 0, 0, StartPicture(), 1, 8000);
    Frame3D1 = Make<SSFrame>(Panel3D1, "Frame3D1", 600, 120, 735, 375);
    RestorePush = MakeRibbon(Frame3D1, "RestorePush", 360, 0, SingleDiskPicture(), 1, 7000);
    BackupPush = MakeRibbon(Frame3D1, "BackupPush", 0, 0, DiskStackPicture(), 1, 6000);
    HelpPush = MakeRibbon(Panel3D1, "HelpPush", 2640, 120, QuestionMarkPicture(), 0, 1000);
    ExitPush = MakeRibbon(Panel3D1, "ExitPush", 120, 120, CrossPicture(), 0, 9000);
    // The choice of recovery disks is said in words ("回復 1"), so its button is wider than the
    // toolbar's picture buttons; the piece size gives it the room.
    PieceSizeCombo = Place(new PieceSizeBox(Panel3D1), "PieceSizeCombo", 3240, 120, 3150, 375);
    RecoveryDiskPush =
        Place(new RecoveryDiskButton(Panel3D1), "RecoveryDiskPush", 6420, 120, 675, 375);
    SetBackColor(RecoveryDiskPush, kGrey);
    Stack({Frame3D2, Frame3D1, HelpPush, ExitPush});
    Stack({StopPush, StartPush});
    Stack({RestorePush, BackupPush});

    // Both sides start at the current drive and its current directory. When that drive is not
    // ready (no drive of the table is, then) the lists stay empty, as they are for a drive that
    // cannot be read later on; start-up says which drive lines to correct.
    const QChar drive = DriveTable::instance().currentDrive();
    if (!drive.isNull()) {
        const QString letter = QString(drive) + QLatin1Char(':');
        SourceDrive->setDrive(letter);
        DistnateDrive->setDrive(letter);
        try {
            SourceDir->setPath(letter);
            DistnateDir->setPath(letter);
            SourceFile->setPath(SourceDir->path());
        } catch (const FileError&) {
        }
    }

    setTabOrder(StartCommand, ExitCommand);
    setTabOrder(ExitCommand, SourceFile);
    setTabOrder(SourceFile, SourceDir);
    setTabOrder(SourceDir, SourceDrive);
    setTabOrder(SourceDrive, DistnateDir);
    setTabOrder(DistnateDir, DistnateDrive);
    StartCommand->setFocus();
    SetDefaultAndCancel(this, StartCommand, ExitCommand);

    ConnectHandlers();
}

void BackupForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowContextHelp(focusWidget() != nullptr ? focusWidget() : this);
        return;
    }
    QWidget::keyPressEvent(event);
}

BackupForm& TheBackupForm() {
    if (theForm == nullptr) {
        theForm = new BackupForm;
        // The window must go before the application object does, whoever touched it first.
        static const bool cleanupAdded = (qAddPostRoutine(DestroyBackupForm), true);
        (void)cleanupAdded;
    }
    return *theForm;
}

bool BackupFormExists() {
    return theForm != nullptr;
}

void DestroyBackupForm() {
    delete theForm;
    theForm = nullptr;
}

}  // namespace porukano
