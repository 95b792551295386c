#pragma once

#include "settings/Location.h"

#include <QDialog>
#include <QList>

class InPlaceEditList;
class PreferencesSheetHost;
class QLabel;
class QListWidgetItem;
class QPushButton;

// The location-list sheet of the preferences window: renames, duplicates and deletes
// locations on a working copy of the whole list, which Done puts in place of the
// settings' list in one step and Cancel drops. The current location cannot be deleted
// and the order never changes: a duplicate goes to the end.
class EditLocSheetWD : public QDialog {
    Q_OBJECT
public:
    explicit EditLocSheetWD(PreferencesSheetHost& host);

    // The working copy: a deep copy of every location, entry i belonging to row i.
    QList<LocationRef> tempLocations;

    void locationsLST_Change();
    void locationsLST_CellAction(qint32 row, qint32 column);
    void duplicateBTN_Action();
    void renameBTN_Action();
    void deleteBTN_Action();
    void doneBTN_Action();
    void cancelBTN_Action();

protected:
    // Escape, Command-period and the window's close box all cancel.
    void reject() override;

private:
    void CreateControls();
    void Event_Open();
    void locationsLST_Open();
    // Adds a row for a location; current marks the row of the current location.
    void AddRow(const QString& name, bool current);
    bool IsCurrentRow(qint32 row) const;

    PreferencesSheetHost& host;
    qint32 rowHeight = 0;

    QLabel* StaticText1 = nullptr;
    InPlaceEditList* locationsLST = nullptr;
    QPushButton* duplicateBTN = nullptr;
    QPushButton* renameBTN = nullptr;
    QPushButton* deleteBTN = nullptr;
    QPushButton* doneBTN = nullptr;
    QPushButton* cancelBTN = nullptr;
};
