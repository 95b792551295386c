/*
 * Gives log window tests a program folder that is removed before and after each test, helpers that
 * write and read the log file on disk without the window, and helpers that drive the window's text
 * and search fields. A test that needs known lines calls WriteLog before ShownWindow, then passes
 * the window returned to Search and Shown.
 */
#pragma once

#include "dialing/LogModule.h"
#include "dialing/ProgramFolder.h"
#include "log/LogWD.h"
#include "log/clearLogConfirmWD.h"
#include "toolkit/SATextArea.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

// A fresh program folder with a call log of known lines, and no log window open before or
// after the test.
class LogWindowTest : public ::testing::Test {
protected:
    // Fields are separated by tabs. The second line has no fourth field, and "Dial" and "DIAL"
    // differ only in case.
    static constexpr const char* Lines = "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n"
                                         "01.02.07\t10:05:00\tBusy.\n"
                                         "01.02.07\t10:07:00\tDIAL Bob (work)\t5551234\n";

    void SetUp() override
    {
        QDir(ProgramFolder::Path()).removeRecursively();
        LogModule::LogFile.clear();
    }

    void TearDown() override
    {
        // Instance may give null here, which delete accepts.
        delete clearLogConfirmWD::Instance();
        delete LogWD::Instance();
        QDir(ProgramFolder::Path()).removeRecursively();
        LogModule::LogFile.clear();
    }

    static QString LogPath() { return ProgramFolder::Path() + QStringLiteral("/Telvanta.log"); }

    static void WriteLog(const QByteArray& bytes)
    {
        // SetUp removed the folder, and QFile::open makes no folders.
        ProgramFolder::Make();
        QFile file(LogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray LogBytes()
    {
        QFile file(LogPath());
        // A missing log and an empty one both come back as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static LogWD* ShownWindow()
    {
        LogWD* window = LogWD::Show();
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    static QString Shown(LogWD* window) { return window->LogFieldEDT->toPlainText(); }

    // Types the search text and waits for the refresh that follows it.
    static void Search(LogWD* window, const QString& text)
    {
        window->SearchField->clear();
        QTest::keyClicks(window->SearchField, text);
        ASSERT_TRUE(QTest::qWaitFor([window] { return !window->FilterPause->isActive(); }));
    }
};
