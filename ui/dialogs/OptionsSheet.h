#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace kora {

class CSfxRecordingOptions;
class CSfxSettings;
class IMessageSink;
class OptionPage;

// The property sheet "Options" with its one page "General" and the buttons OK, Cancel
// and Apply. Apply is enabled by a change and writes into the options record at once;
// OK writes and closes; Cancel and the close box write nothing (what Apply wrote stays).
class OptionsSheet : public QDialog {
    Q_OBJECT

public:
    OptionsSheet(CSfxSettings& settings, IMessageSink& messages,
                 CSfxRecordingOptions* recording = nullptr, QWidget* parent = nullptr);

    OptionPage* Page() const { return m_page; }
    QPushButton* ApplyButton() const;
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

public slots:
    void accept() override;
    bool Apply();

private:
    OptionPage* m_page;
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
};

} // namespace kora
