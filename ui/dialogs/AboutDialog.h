#pragma once

#include <string>

#include <QDialog>

namespace kora {

// "About Koravia Scheduler": the application icon, "Koravia Scheduler Version 1.0", a
// line with the full version and where the schedule is kept, and OK.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(const std::string& schedulePath, QWidget* parent = nullptr);
};

} // namespace kora
