#pragma once

#include <cstdint>

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace kora {

class CSfxRecordingOptions;
class CSfxSettings;
class IMessageSink;
class UpDownButtons;

// The page "General" of the Options sheet: the EPG time offset and five options of the
// options record. It copies the record's values in when it is made and copies its own
// out only in Save, after the offset field has been checked.
class OptionPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLowestOffset = -12;
    static constexpr int kHighestOffset = 12;

    // With `recording`, the page also offers "EPG times are UTC", which greys out the
    // fixed offset while it is ticked, and the minutes a recording starts early and ends
    // late.
    OptionPage(CSfxSettings& settings, IMessageSink& messages,
               CSfxRecordingOptions* recording = nullptr, QWidget* parent = nullptr);

    // Checks the offset field; when it holds no number says "Please enter an integer.",
    // focuses and selects the field and returns false without copying anything.
    // Otherwise copies the page's values into the records and returns true.
    bool Save();

    QLineEdit* OffsetField() const { return m_offset; }
    UpDownButtons* OffsetArrows() const { return m_arrows; }
    QCheckBox* ShowWelcome() const { return m_showWelcome; }
    QCheckBox* AutoStart() const { return m_autoStart; }
    QCheckBox* PlayChime() const { return m_playChime; }
    QCheckBox* AskOnExit() const { return m_askOnExit; }
    QCheckBox* SaveOnExit() const { return m_saveOnExit; }
    QCheckBox* EpgTimesUtc() const { return m_epgTimesUtc; }
    QSpinBox* StartEarly() const { return m_startEarly; }
    QSpinBox* EndLate() const { return m_endLate; }

signals:
    // Any edit of a field or change of a check box, however it was made.
    void modified();

private:
    CSfxSettings& m_settings;
    IMessageSink& m_messages;
    QLineEdit* m_offset;
    UpDownButtons* m_arrows;
    QCheckBox* m_showWelcome;
    QCheckBox* m_autoStart;
    QCheckBox* m_playChime;
    QCheckBox* m_askOnExit;
    QCheckBox* m_saveOnExit;
    CSfxRecordingOptions* m_recording;
    QCheckBox* m_epgTimesUtc = nullptr;
    QSpinBox* m_startEarly = nullptr;
    QSpinBox* m_endLate = nullptr;
};

} // namespace kora
