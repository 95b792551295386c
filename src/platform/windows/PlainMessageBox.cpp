/*
 * Shows a text in a box and returns at once, through the installed presenter or, while there is
 * none, a built-in one.
 */
#include "platform/windows/PlainMessageBox.h"

#include <QMessageBox>

namespace {
std::unique_ptr<PlainMessageBox>& Installed()
{
    static std::unique_ptr<PlainMessageBox> presenter;
    return presenter;
}
} // namespace

void PlainMessageBox::Show(const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    // Nothing keeps the pointer to the box, so closing it has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

PlainMessageBox& PlainMessageBox::Current()
{
    static PlainMessageBox real;
    return Installed() ? *Installed() : real;
}

void PlainMessageBox::Install(std::unique_ptr<PlainMessageBox> presenter)
{
    Installed() = std::move(presenter);
}
