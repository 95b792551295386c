#pragma once

#include "prefswindow/PreferencesSheetHost.h"
#include "settings/Preferences.h"
#include "support/CurrentLocationScope.h"

#include <QStringList>
#include <QWidget>
#include <memory>

// Stands in for the preferences window: a plain window for the sheets to attach to, the
// window state a sheet reads, and a record of every call a sheet makes on the window.
class RecordingSheetHost : public PreferencesSheetHost {
public:
    RecordingSheetHost() : window(std::make_unique<QWidget>()) { window->resize(580, 610); }

    QWidget* SheetParent() override { return window.get(); }
    qint32 sl() const override { return edited; }
    qint32 LastSelectedItem() const override { return lastSelected; }
    void SetEditedLocation(qint32 index) override
    {
        edited = lastSelected = index;
        calls << QStringLiteral("SetEditedLocation %1").arg(index);
    }
    void RefreshLocations() override { calls << QStringLiteral("RefreshLocations"); }
    void SelectPickerRow(qint32 row) override { calls << QStringLiteral("SelectPickerRow %1").arg(row); }
    void EnableSetLocBTN() override { calls << QStringLiteral("EnableSetLocBTN"); }
    qint32 SerialPortRow() const override { return serialRow; }
    bool MobileChecked() const override { return mobile; }
    void RefreshSample() override { calls << QStringLiteral("RefreshSample"); }

    // The calls that reload the window's controls: the window must reload exactly once
    // after each location sheet.
    qsizetype Reloads() const
    {
        return calls.count(QStringLiteral("RefreshLocations"))
               + calls.filter(QStringLiteral("SelectPickerRow")).size();
    }

    std::unique_ptr<QWidget> window;
    qint32 edited = 0;
    qint32 lastSelected = 0;
    qint32 serialRow = 0;
    bool mobile = false;
    QStringList calls;
};

