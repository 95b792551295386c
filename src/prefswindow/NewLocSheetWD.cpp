/*
 * Builds a one-field dialog and turns its outcome into calls on the host window. The constructor
 * makes the controls first and then selects the suggested name. OK appends a shared Location to
 * Preferences::Locations and points the host at it. Cancel, the keyboard shortcut and the reject()
 * override all meet in one handler, which sets the host's picker back.
 */
#include "prefswindow/NewLocSheetWD.h"

#include "prefswindow/PreferencesSheetHost.h"
#include "prefswindow/SheetControls.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/FontGrowth.h"
#include "toolkit/FixedControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

NewLocSheetWD::NewLocSheetWD(PreferencesSheetHost& host)
    : QDialog(host.SheetParent())
    , host(host)
{
    CreateControls();
    // Needs EditField1, so it runs after CreateControls; typing then replaces "Untitled".
    EditField1_Open();
}

void NewLocSheetWD::CreateControls()
{
    QWidget* content = SheetControls::SetUpSheetWithMenuBar(*this, "NewLocSheetWD", QStringLiteral("New location"), QSize(310, 113));
    StaticText1 = SheetControls::Label(content, "StaticText1", {20, 12, 270, 20},
                                       QStringLiteral("Name your new location:"));
    EditField1 = new QLineEdit(content);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(20, 38, 270, 22);
    EditField1->setText(QStringLiteral("Untitled"));
    StaticText1->setBuddy(EditField1);
    PushButton2 = FixedControls::Button(content, "PushButton2", {118, 76, 80, 24},
                                        QStringLiteral("Cancel"));
    PushButton1 = FixedControls::Button(content, "PushButton1", {210, 76, 80, 24},
                                        QStringLiteral("OK"));
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &NewLocSheetWD::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &NewLocSheetWD::PushButton2_Action);
    auto* commandPeriod = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    connect(commandPeriod, &QShortcut::activated, this, &NewLocSheetWD::PushButton2_Action);
    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    EditField1->setFocus();
    // Runs once all the controls stand in content at their unscaled places.
    FontGrowth::Grow(*content, FontGrowth::Factor(font()));
}

void NewLocSheetWD::EditField1_Open()
{
    ExceptionHandler::Guarded("NewLocSheetWD.EditField1.Open", [this] { EditField1->selectAll(); });
}

void NewLocSheetWD::PushButton1_Action()
{
    ExceptionHandler::Guarded("NewLocSheetWD.PushButton1.Action", [this] {
        auto location = std::make_shared<Location>();
        location->LocationName = EditField1->text();
        Preferences::Locations.append(location);
        QDialog::accept();
        // The append must come first: the new location is the last one, so with three locations
        // before it the size is 4 and its index 3.
        host.SetEditedLocation(qint32(Preferences::Locations.size() - 1));
        host.RefreshLocations();
        host.EnableSetLocBTN();
    });
}

void NewLocSheetWD::PushButton2_Action()
{
    ExceptionHandler::Guarded("NewLocSheetWD.PushButton2.Action", [this] {
        // The qualified call goes to the base class; plain reject() would come back here through
        // the override and never end.
        QDialog::reject();
        host.SelectPickerRow(host.LastSelectedItem());
    });
}

void NewLocSheetWD::reject()
{
    PushButton2_Action();
}
