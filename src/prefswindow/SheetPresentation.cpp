/*
 * Makes a sheet window-modal, then shows it directly or runs it through the installed loop.
 */
#include "prefswindow/SheetPresentation.h"

#include <QDialog>

namespace {

SheetPresentation::ModalLoop& InstalledLoop()
{
    static SheetPresentation::ModalLoop loop;
    return loop;
}

void Attach(QDialog& sheet)
{
    // Both callers do this before showing, because Qt does not apply a modality change to a window
    // already visible.
    sheet.setWindowModality(Qt::WindowModal);
}

} // namespace

void SheetPresentation::ShowWithin(QDialog& sheet)
{
    Attach(sheet);
    sheet.show();
    sheet.raise();
    sheet.activateWindow();
}

void SheetPresentation::ShowModalWithin(QDialog& sheet)
{
    Attach(sheet);
    // An empty std::function tests false, so exec runs.
    if (const ModalLoop& loop = InstalledLoop())
        loop(sheet);
    else
        sheet.exec();
}

void SheetPresentation::InstallModalLoop(ModalLoop loop)
{
    InstalledLoop() = std::move(loop);
}
