/*
 * Shows alerts, brings windows forward or makes them modal, and looks up icons, the system version
 * and theme colours. Both alert paths end in an Alerts::Request handed to Alerts::Current():
 * CautionAlert goes through ShowStandardConfirm, while ErrorAlert fills its own request. Apart
 * from the pixmap behind myIcon, nothing here is kept between calls. The other public functions do
 * their work inside ExceptionHandler::Guarded under their own name, CautionAlert by way of
 * ShowStandardConfirm.
 */
#include "shell/AlertFunctions.h"

#include "platform/windows/Alerts.h"
#include "platform/system/Bundle.h"
#include "platform/system/SystemInfo.h"
#include "shell/Checked.h"
#include "shell/ExceptionHandler.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPalette>
#include <QWidget>

namespace Globals {

namespace {

// Empty: no button; one blank: the system's caption; anything else: the caption itself.
Alerts::ButtonText ButtonTextOf(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Only exactly one blank matches; two blanks would become a custom caption.
    if (text == QLatin1String(" "))
        return {Alerts::ButtonText::SystemCaption, {}};
    return {Alerts::ButtonText::Custom, text};
}

// A theme colour component of 16 bits keeps its high byte.
int HighByte(int component16) { return component16 / 256; }

} // namespace

qint32 ShowStandardConfirm(qint32 alertType, const QString& error, const QString& explanation,
                           const QString& defaultText, const QString& cancelText,
                           const QString& otherText, bool helpButton, qint32 defaultButton,
                           qint32 cancelButton, bool onParentWindow, bool movable)
{
    return ExceptionHandler::Guarded("Globals.ShowStandardConfirm", [&]() -> qint32 {
        Alerts::Request request;
        request.alertType = static_cast<qint16>(alertType);
        request.error = error;
        request.explanation = explanation;
        request.movable = movable;
        request.helpButton = helpButton;
        request.defaultText = ButtonTextOf(defaultText);
        request.cancelText = ButtonTextOf(cancelText);
        request.otherText = ButtonTextOf(otherText);
        request.defaultButton = static_cast<qint16>(defaultButton);
        request.cancelButton = static_cast<qint16>(cancelButton);
        request.position = onParentWindow ? Alerts::OnParentWindow : 0;
        // An empty result becomes -1, which cannot be mistaken for a button, since those count
        // from 1.
        return Alerts::Current().StandardAlert(request).value_or(-1);
    });
}

void CautionAlert(const QString& error, const QString& explanation)
{
    ShowStandardConfirm(2, error, explanation, QStringLiteral("OK"), QString(), QString(), false, 1, 2,
                        false, true);
}

void ErrorAlert(const QString& error, const QString& explanation)
{
    // The pressed button is dropped, so a caller cannot tell whether the alert was shown.
    ExceptionHandler::Guarded("Globals.ErrorAlert", [&] {
        Alerts::Request request;
        request.alertType = 0;
        request.error = error;
        request.explanation = explanation;
        request.defaultText = {Alerts::ButtonText::SystemCaption, {}};
        request.cancelButton = 0;
        request.defaultButton = 1;
        request.movable = true;
        request.position = 0;
        Alerts::Current().StandardAlert(request);
    });
}

void SelectWindow(QWidget* window)
{
    ExceptionHandler::Guarded("Globals.SelectWindow", [&] {
        QWidget& target = Checked::Deref(window);
        // Raising changes only the stacking order; the keyboard focus moves with the activation
        // that follows.
        target.raise();
        target.activateWindow();
    });
}

void SetWindowSystemModal(QWidget* window)
{
    ExceptionHandler::Guarded("Globals.SetWindowSystemModal", [&] {
        QWidget& target = Checked::Deref(window);
        // Modality takes effect only when the window is shown again.
        const bool wasVisible = target.isVisible();
        // The visibility is read before this point because both hiding and changing a window flag
        // leave the window hidden. A window that was hidden on entry stays so and becomes modal
        // when it is next shown.
        if (wasVisible)
            target.hide();
        target.setWindowModality(Qt::ApplicationModal);
        target.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (wasVisible)
            target.show();
    });
}

QPixmap& myIcon()
{
    // Built on the first call, not at program load, because a QPixmap needs the application object
    // to exist. Callers share this one pixmap by reference, and it is null until someone assigns
    // it.
    static QPixmap icon;
    return icon;
}

QPixmap GetIcon(const QString& path, qint32 size)
{
    return ExceptionHandler::Guarded("Globals.GetIcon", [&]() -> QPixmap {
        if (path.isEmpty())
            return {};
        const QFileInfo file(path);
        if (file.isDir() && file.suffix() == QLatin1String("app")) {
            // The picture is named after the bundle without its last suffix: "My.Tool.app" looks
            // for Contents/Resources/My.Tool.png.
            const QString iconFile = QDir(path).filePath(QStringLiteral("Contents/Resources/")
                                                         + file.completeBaseName()
                                                         + QStringLiteral(".png"));
            const QPixmap icon(iconFile);
            // The longer side fits the size: 128 x 64 asked for at 32 gives 32 x 16. A bundle
            // without a readable picture falls through to the ordinary file icon.
            if (!icon.isNull())
                return icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        if (!file.exists())
            return {};
        return QFileIconProvider().icon(file).pixmap(size, size);
    });
}

bool isTiger()
{
    return ExceptionHandler::Guarded("Globals.isTiger", [] {
        // An unanswered query counts as 0 and so gives false; 0x1040 is the first value to pass.
        return SystemInfo::Current().Gestalt("sysv").value_or(0) > 0x103F;
    });
}

QColor GetThemeBrushAsColor(qint32 brush)
{
    return ExceptionHandler::Guarded("Globals.GetThemeBrushAsColor", [&]() -> QColor {
        QColor theme(Qt::black);
        const QPalette palette = QApplication::palette();
        // Narrowing to 16 bits lets a brush passed as unsigned match too: 65533 becomes -3.
        switch (static_cast<qint16>(brush)) {
        case -3:
        case -5:
            theme = palette.color(QPalette::Active, QPalette::Highlight);
            break;
        case -4:
            theme = palette.color(QPalette::Inactive, QPalette::Highlight);
            break;
        default:
            break;
        }
        const QRgba64 wide = theme.rgba64();
        // Qt widens an 8-bit component by 257, so the division restores it: 128 is held as 32896,
        // and 32896 / 256 is 128. Alpha is not carried over, so the result is opaque.
        return QColor(HighByte(wide.red()), HighByte(wide.green()), HighByte(wide.blue()));
    });
}

QString CFSTR(const QString& text)
{
    return ExceptionHandler::Guarded("Globals.CFSTR", [&] { return text; });
}

} // namespace Globals
