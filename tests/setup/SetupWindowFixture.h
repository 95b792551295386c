#pragma once

#include "dialing/CallControl.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "setup/SetupConfirmQuitWD.h"
#include "setup/SetupRadioPair.h"
#include "setup/SetupSummaryText.h"
#include "setup/SetupWD.h"
#include "shell/AppGlobals.h"
#include "shell/SubsystemServices.h"
#include "support/CountingSystemBeep.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "toolkit/AreaCodesLimitedField.h"
#include "toolkit/PhoneEditField.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

// The assistant opened from the menus on a fresh location, with two serial ports of our
// own after the system's, clicked as a user would.
class SetupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSettings();
        OnlyLocation();
        qputenv("TELVANTA_SERIAL_PORTS", "/tmp/telvanta-setup-a:/tmp/telvanta-setup-b");
        firstOwnRow = qint32(SerialPortCatalog::Ports().size()) - 2;
        SubsystemServices::Current().InstallPlugin = [this] {
            ++installs;
            return installAnswers.isEmpty() ? false : installAnswers.takeFirst();
        };
    }

    void TearDown() override
    {
        if (SetupWD* open = SetupWD::Instance()) {
            open->closeConfirmed = true;
            open->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("TELVANTA_SERIAL_PORTS");
        SubsystemServices::Current() = saved;
        ResetSettings();
    }

    SetupWD* Open()
    {
        SetupWD::Show();
        window = SetupWD::Instance();
        return window;
    }

    // Near the left edge, where a radio button's or check box's indicator is.
    void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void Continue() { Click(window->ContinueBTN); }
    // Chooses a row of a pop-up as the user does: opens its list and presses Return on
    // the row, which is a choice even when the row is the one already chosen.
    static void Choose(QComboBox* popup, int row)
    {
        popup->showPopup();
        QAbstractItemView* list = popup->view();
        list->setCurrentIndex(popup->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
    void GoBack() { Click(window->GoBackBTN); }
    bool ContinueEnabled() const { return window->ContinueBTN->isEnabled(); }

    // The window is gone once its deferred release has run.
    bool Gone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    // Answers the confirmation sheet with OK (PushButton1) or Cancel (PushButton2), and
    // tells whether it was shown.
    std::unique_ptr<ModalDriver> AnswerSheet(const char* button)
    {
        return std::make_unique<ModalDriver>([button](QWidget* modal) {
            auto* sheet = qobject_cast<SetupConfirmQuitWD*>(modal);
            ASSERT_NE(sheet, nullptr);
            QTest::mouseClick(sheet->findChild<QPushButton*>(button), Qt::LeftButton);
        });
    }

    SubsystemServices saved = SubsystemServices::Current();
    QPointer<SetupWD> window;
    qint32 firstOwnRow = 0;
    int installs = 0;
    QList<bool> installAnswers;
    ScopedRecordingAlerts alerts;
    ScopedCountingSystemBeep beep;
};
