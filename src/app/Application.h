#pragma once

#include <QApplication>

// The application object of the framework: an exception that escapes an event handler
// ends here and is reported (error log, error window, quit) instead of ending the process.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
