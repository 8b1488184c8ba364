<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>kora::AboutDialog</name>
    <message>
        <source>About Koravia Scheduler</source>
        <translation>Über Koravia Scheduler</translation>
    </message>
    <message>
        <source>Koravia Scheduler</source>
        <translation>Koravia Scheduler</translation>
    </message>
    <message>
        <source>Koravia Scheduler Version 1.0</source>
        <translation>Koravia Scheduler Version 1.0</translation>
    </message>
    <message>
        <source>Version %1. Your schedule is kept in %2</source>
        <translation>Version %1. Ihr Zeitplan wird in %2 gespeichert</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kora::Application</name>
    <message>
        <source>The scheduler cannot offer its objects on the session bus: %1</source>
        <translation>Der Planer kann seine Objekte nicht auf dem Sitzungsbus anbieten: %1</translation>
    </message>
    <message>
        <source>OLE initialization failed.  Make sure that the OLE libraries are the correct version.</source>
        <translation>Die OLE-Initialisierung ist fehlgeschlagen. Stellen Sie sicher, dass die OLE-Bibliotheken in der richtigen Version vorliegen.</translation>
    </message>
</context>
<context>
    <name>kora::ApplicationAdaptor</name>
    <message>
        <source>%1: only files on this computer can be opened.</source>
        <translation>%1: Es können nur Dateien auf diesem Computer geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>kora::ArchiveError</name>
    <message>
        <source>Unexpected file format.</source>
        <translation>Unerwartetes Dateiformat.</translation>
    </message>
    <message>
        <source>Failed to open document.</source>
        <translation>Das Dokument konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>kora::AwakeGuard</name>
    <message>
        <source>its end</source>
        <translation>ihr Ende</translation>
    </message>
    <message>
        <source>Recording &quot;%1&quot; on %2 until %3</source>
        <translation>Aufnahme „%1“ auf %2 bis %3</translation>
    </message>
    <message numerus="yes">
        <source> and %n more</source>
        <translation>
            <numerusform> und %n weitere</numerusform>
            <numerusform> und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::CEventFileReader</name>
    <message>
        <source>larger than 1 MiB, which no event file is</source>
        <translation>größer als 1 MiB, was keine Ereignisdatei ist</translation>
    </message>
    <message>
        <source>too complex for an event file: %1</source>
        <translation>zu komplex für eine Ereignisdatei: %1</translation>
    </message>
    <message>
        <source>not an XML document</source>
        <translation>kein XML-Dokument</translation>
    </message>
    <message>
        <source>not well-formed XML: %1</source>
        <translation>kein wohlgeformtes XML: %1</translation>
    </message>
    <message>
        <source>a comment</source>
        <translation>ein Kommentar</translation>
    </message>
    <message>
        <source>a processing instruction</source>
        <translation>eine Verarbeitungsanweisung</translation>
    </message>
    <message>
        <source>text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>an entity reference</source>
        <translation>ein Entitätsverweis</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt;</source>
        <translation>das Element &lt;%1&gt;</translation>
    </message>
    <message>
        <source>a node of type %1</source>
        <translation>ein Knoten vom Typ %1</translation>
    </message>
    <message>
        <source>the document has no root element</source>
        <translation>das Dokument hat kein Wurzelelement</translation>
    </message>
    <message>
        <source>%1 follows the root element</source>
        <translation>auf das Wurzelelement folgt %1</translation>
    </message>
    <message>
        <source>the root element %1 holds no event element</source>
        <translation>das Wurzelelement %1 enthält kein Ereigniselement</translation>
    </message>
    <message>
        <source>the last thing in the root element %1 is %2, not the event element</source>
        <translation>das Letzte im Wurzelelement %1 ist %2, nicht das Ereigniselement</translation>
    </message>
    <message>
        <source>the event element %1 has no &lt;%2&gt; element</source>
        <translation>das Ereigniselement %1 hat kein Element &lt;%2&gt;</translation>
    </message>
    <message>
        <source>the value of &lt;%1&gt; is too long</source>
        <translation>der Wert von &lt;%1&gt; ist zu lang</translation>
    </message>
    <message>
        <source>This application requires the MSXML4 parser or later. Download at %1</source>
        <translation>Diese Anwendung benötigt den MSXML4-Parser oder neuer. Download unter %1</translation>
    </message>
    <message>
        <source>%1: its %2-date %3 and %2-time %4 do not form a valid date and time; the event was not added.</source>
        <translation>%1: %2-date %3 und %2-time %4 ergeben kein gültiges Datum mit Uhrzeit; das Ereignis wurde nicht hinzugefügt.</translation>
    </message>
</context>
<context>
    <name>kora::CKoraSchedulerDoc</name>
    <message>
        <source>The schedule file %1 could not be read: %2</source>
        <translation>Die Zeitplandatei %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>

It was kept as %1.</source>
        <translation>

Sie wurde als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>

It could not be kept aside (%1); it stays as it is until the schedule is saved.</source>
        <translation>

Sie konnte nicht beiseitegelegt werden (%1); sie bleibt unverändert, bis der Zeitplan gespeichert wird.</translation>
    </message>
    <message>
        <source> No event could be read from it.</source>
        <translation> Es konnte kein Ereignis aus ihr gelesen werden.</translation>
    </message>
    <message numerus="yes">
        <source> The %n events read before the damage were kept.</source>
        <translation>
            <numerusform> Das %n vor der Beschädigung gelesene Ereignis wurde behalten.</numerusform>
            <numerusform> Die %n vor der Beschädigung gelesenen Ereignisse wurden behalten.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::CRecorderClient</name>
    <message>
        <source>no recorder answers on the bus</source>
        <translation>kein Rekorder antwortet auf dem Bus</translation>
    </message>
</context>
<context>
    <name>kora::CSfxOption</name>
    <message>
        <source>Internal application error.</source>
        <translation>Interner Anwendungsfehler.</translation>
    </message>
</context>
<context>
    <name>kora::ChangeEventDialog</name>
    <message>
        <source>Change Event</source>
        <translation>Ereignis ändern</translation>
    </message>
    <message>
        <source>Select the start date and time of the event</source>
        <translation>Wählen Sie Datum und Uhrzeit für den Beginn des Ereignisses</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Startdatum</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>Select the end date and time of the event</source>
        <translation>Wählen Sie Datum und Uhrzeit für das Ende des Ereignisses</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Enddatum</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>This event was removed from the schedule while you were changing it, so nothing was changed.</source>
        <translation>Dieses Ereignis wurde aus dem Zeitplan entfernt, während Sie es bearbeitet haben. Daher wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>kora::ConflictWatch</name>
    <message>
        <source>Overlapping recordings</source>
        <translation>Überschneidende Aufnahmen</translation>
    </message>
    <message>
        <source>%1 overlaps %2 from %3 to %4. The recorder records one station at a time.</source>
        <translation>%1 überschneidet sich von %3 bis %4 mit %2. Der Rekorder nimmt immer nur einen Sender auf.</translation>
    </message>
</context>
<context>
    <name>kora::DesktopNotifier</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>kora::EventListView</name>
    <message>
        <source>Scheduled events</source>
        <translation>Geplante Ereignisse</translation>
    </message>
</context>
<context>
    <name>kora::FileError</name>
    <message>
        <source>Access to %1 was denied.</source>
        <translation>Der Zugriff auf %1 wurde verweigert.</translation>
    </message>
    <message>
        <source>%1 was not found.</source>
        <translation>%1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>%1 contains an invalid path.</source>
        <translation>%1 enthält einen ungültigen Pfad.</translation>
    </message>
    <message>
        <source>%1 could not be opened because there are too many open files.</source>
        <translation>%1 konnte nicht geöffnet werden, weil zu viele Dateien geöffnet sind.</translation>
    </message>
    <message>
        <source>A hardware I/O error was reported while accessing %1.</source>
        <translation>Beim Zugriff auf %1 wurde ein Hardware-E/A-Fehler gemeldet.</translation>
    </message>
    <message>
        <source>Disk full while accessing %1.</source>
        <translation>Datenträger voll beim Zugriff auf %1.</translation>
    </message>
    <message>
        <source>An error occurred while accessing %1: %2.</source>
        <translation>Beim Zugriff auf %1 ist ein Fehler aufgetreten: %2.</translation>
    </message>
</context>
<context>
    <name>kora::GuideLoader</name>
    <message>
        <source>There is not enough memory for the programme guide.</source>
        <translation>Für den Programmführer ist nicht genügend Speicher vorhanden.</translation>
    </message>
</context>
<context>
    <name>kora::GuideWindow</name>
    <message>
        <source>&amp;Problems...</source>
        <translation>&amp;Probleme...</translation>
    </message>
    <message>
        <source>Programme Guide</source>
        <translation>Programmführer</translation>
    </message>
    <message>
        <source>Guide channels</source>
        <translation>Kanäle des Programmführers</translation>
    </message>
    <message>
        <source>Programmes</source>
        <translation>Sendungen</translation>
    </message>
    <message>
        <source>Guide</source>
        <translation>Programmführer</translation>
    </message>
    <message>
        <source>◀</source>
        <translation>◀</translation>
    </message>
    <message>
        <source>The day before</source>
        <translation>Vorheriger Tag</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>▶</source>
        <translation>▶</translation>
    </message>
    <message>
        <source>The day after</source>
        <translation>Nächster Tag</translation>
    </message>
    <message>
        <source>T&amp;oday</source>
        <translation>&amp;Heute</translation>
    </message>
    <message>
        <source>Search titles and descriptions</source>
        <translation>Titel und Beschreibungen durchsuchen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <translation>&amp;Aufnehmen</translation>
    </message>
    <message>
        <source>Add the selected programme to the schedule</source>
        <translation>Die ausgewählte Sendung zum Zeitplan hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Schedule</source>
        <translation>&amp;Zeitplan</translation>
    </message>
    <message>
        <source>Show the schedule</source>
        <translation>Den Zeitplan anzeigen</translation>
    </message>
    <message>
        <source>Re&amp;load</source>
        <translation>Neu &amp;laden</translation>
    </message>
    <message>
        <source>Read the guide files again</source>
        <translation>Die Programmführer-Dateien erneut lesen</translation>
    </message>
    <message>
        <source>Recorded from %1 (%2)</source>
        <translation>Aufgenommen von %1 (%2)</translation>
    </message>
    <message>
        <source>Not recorded (your choice)</source>
        <translation>Nicht aufgenommen (Ihre Wahl)</translation>
    </message>
    <message>
        <source>The recorder has no channel of this name: choose one with Recorder Channel... in this channel&apos;s menu</source>
        <translation>Der Rekorder hat keinen Kanal dieses Namens: Wählen Sie einen mit „Aufnahmekanal...“ im Menü dieses Kanals</translation>
    </message>
    <message>
        <source>The first %1 programmes found</source>
        <translation>Die ersten %1 gefundenen Sendungen</translation>
    </message>
    <message numerus="yes">
        <source>%n programme(s) found</source>
        <translation>
            <numerusform>%n Sendung gefunden</numerusform>
            <numerusform>%n Sendungen gefunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading the programme guide...</source>
        <translation>Der Programmführer wird gelesen...</translation>
    </message>
    <message>
        <source>No programme guide read yet.</source>
        <translation>Noch kein Programmführer gelesen.</translation>
    </message>
    <message>
        <source>No guide files: put XMLTV files into %1 or name them in the settings.</source>
        <translation>Keine Programmführer-Dateien: Legen Sie XMLTV-Dateien in %1 ab oder geben Sie sie in den Einstellungen an.</translation>
    </message>
    <message numerus="yes">
        <source>%n programme(s)</source>
        <translation>
            <numerusform>%n Sendung</numerusform>
            <numerusform>%n Sendungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channel(s)</source>
        <translation>
            <numerusform>%n Kanal</numerusform>
            <numerusform>%n Kanäle</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problem(s) in the guide files...</source>
        <translation>
            <numerusform>%n Problem in den Programmführer-Dateien...</numerusform>
            <numerusform>%n Probleme in den Programmführer-Dateien...</numerusform>
        </translation>
    </message>
    <message>
        <source>Some of the guide could not be read; the rest is shown.</source>
        <translation>Ein Teil des Programmführers konnte nicht gelesen werden; der Rest wird angezeigt.</translation>
    </message>
    <message>
        <source>The recorder has no channel for %1. Choose one with Recorder Channel... in the channel&apos;s menu.</source>
        <translation>Der Rekorder hat keinen Kanal für %1. Wählen Sie einen mit „Aufnahmekanal...“ im Menü des Kanals.</translation>
    </message>
    <message>
        <source>&amp;Recorder Channel...</source>
        <translation>&amp;Aufnahmekanal...</translation>
    </message>
    <message>
        <source>&amp;Match by Name</source>
        <translation>Nach &amp;Namen zuordnen</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Nicht aufnehmen</translation>
    </message>
    <message>
        <source>Recorder Channel</source>
        <translation>Aufnahmekanal</translation>
    </message>
    <message>
        <source>Record %1 from:</source>
        <translation>%1 aufnehmen von:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Choose a programme to read its description.</source>
        <translation>Wählen Sie eine Sendung, um ihre Beschreibung zu lesen.</translation>
    </message>
    <message>
        <source>%1 It overlaps %2: the recorder records one station at a time.</source>
        <translation>%1 Es überschneidet sich mit %2: Der Rekorder nimmt jeweils nur einen Sender auf.</translation>
    </message>
</context>
<context>
    <name>kora::IScheduleStorage</name>
    <message>
        <source>this storage keeps no copies</source>
        <translation>dieser Speicher bewahrt keine Kopien auf</translation>
    </message>
</context>
<context>
    <name>kora::IniProfile</name>
    <message>
        <source>Your settings could not be saved in %1: the file or its folder cannot be written (a full disk, or no permission).</source>
        <translation>Ihre Einstellungen konnten nicht in %1 gespeichert werden: Die Datei oder ihr Ordner kann nicht beschrieben werden (ein voller Datenträger oder keine Berechtigung).</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1: the file could not be written.</source>
        <translation>Ihre Einstellungen konnten nicht in %1 gespeichert werden: Die Datei konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>kora::MainWindow</name>
    <message>
        <source>&amp;Create...	Ctrl+R</source>
        <translation>&amp;Erstellen...	Strg+R</translation>
    </message>
    <message>
        <source>Create a new event</source>
        <translation>Ein neues Ereignis erstellen</translation>
    </message>
    <message>
        <source>New event</source>
        <translation>Neues Ereignis</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Minimize to tray</source>
        <translation>In den Infobereich minimieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>Die Anwendung beenden</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;Change Event...</source>
        <translation>Ereignis ä&amp;ndern...</translation>
    </message>
    <message>
        <source>Change the selected event</source>
        <translation>Das ausgewählte Ereignis ändern</translation>
    </message>
    <message>
        <source>&amp;Delete Event	Del</source>
        <translation>Ereignis &amp;löschen	Entf</translation>
    </message>
    <message>
        <source>Delete the selected event</source>
        <translation>Das ausgewählte Ereignis löschen</translation>
    </message>
    <message>
        <source>Select&amp;All	Ctrl+A</source>
        <translation>&amp;Alle auswählen	Strg+A</translation>
    </message>
    <message>
        <source>Select all events</source>
        <translation>Alle Ereignisse auswählen</translation>
    </message>
    <message>
        <source>&amp;Preview Event</source>
        <translation>Ereignis-&amp;Vorschau</translation>
    </message>
    <message>
        <source>Simulate the selected event by posting it to Koravia</source>
        <translation>Das ausgewählte Ereignis simulieren, indem es an Koravia gesendet wird</translation>
    </message>
    <message>
        <source>Simulate event</source>
        <translation>Ereignis simulieren</translation>
    </message>
    <message>
        <source>&amp;Turn Off</source>
        <translation>&amp;Ausschalten</translation>
    </message>
    <message>
        <source>Deactivates the event</source>
        <translation>Deaktiviert das Ereignis</translation>
    </message>
    <message>
        <source>&amp;Adjust Computer Date and Time...</source>
        <translation>Datum und &amp;Uhrzeit des Computers einstellen...</translation>
    </message>
    <message>
        <source>Open the date / time applet</source>
        <translation>Das Datum-/Uhrzeit-Applet öffnen</translation>
    </message>
    <message>
        <source>Adjust date and time</source>
        <translation>Datum und Uhrzeit einstellen</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Modify the option settings</source>
        <translation>Die Einstellungen ändern</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;About Koravia Scheduler...</source>
        <translation>Ü&amp;ber Koravia Scheduler...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open the Koravia Scheduler window</source>
        <translation>Das Fenster von Koravia Scheduler öffnen</translation>
    </message>
    <message>
        <source>Programme &amp;Guide...</source>
        <translation>&amp;Programmführer...</translation>
    </message>
    <message>
        <source>Find programmes in the guide and record them</source>
        <translation>Sendungen im Programmführer suchen und aufnehmen</translation>
    </message>
    <message>
        <source>Programme guide</source>
        <translation>Programmführer</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Ein neues Dokument erstellen</translation>
    </message>
    <message>
        <source>Koravia Scheduler</source>
        <translation>Koravia Scheduler</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Die Symbolleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>S&amp;tatusleiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Die Statusleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>&amp;Event</source>
        <translation>&amp;Ereignis</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Open an existing document</source>
        <translation>Ein vorhandenes Dokument öffnen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the active document</source>
        <translation>Das aktive Dokument speichern</translation>
    </message>
    <message>
        <source>Create Event</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete Event</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Change Event</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Guide</source>
        <translation>Programmführer</translation>
    </message>
    <message>
        <source>Create...</source>
        <translation>Erstellen...</translation>
    </message>
    <message>
        <source>Change...</source>
        <translation>Ändern...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Ausschalten</translation>
    </message>
</context>
<context>
    <name>kora::NewEvent</name>
    <message>
        <source>The end of the event must be later then the start. Please correct your entry.</source>
        <translation>Das Ende des Ereignisses muss nach dem Beginn liegen. Bitte korrigieren Sie Ihre Eingabe.</translation>
    </message>
    <message>
        <source>The station is longer than %1 bytes.</source>
        <translation>Der Sender ist länger als %1 Byte.</translation>
    </message>
    <message>
        <source>The station holds a control character.</source>
        <translation>Der Sender enthält ein Steuerzeichen.</translation>
    </message>
    <message>
        <source>The station is not UTF-8 text.</source>
        <translation>Der Sender ist kein UTF-8-Text.</translation>
    </message>
    <message>
        <source>The title is longer than %1 bytes.</source>
        <translation>Der Titel ist länger als %1 Byte.</translation>
    </message>
    <message>
        <source>The title holds a control character.</source>
        <translation>Der Titel enthält ein Steuerzeichen.</translation>
    </message>
    <message>
        <source>The title is not UTF-8 text.</source>
        <translation>Der Titel ist kein UTF-8-Text.</translation>
    </message>
    <message>
        <source>The description is longer than %1 bytes.</source>
        <translation>Die Beschreibung ist länger als %1 Byte.</translation>
    </message>
    <message>
        <source>The description holds a control character.</source>
        <translation>Die Beschreibung enthält ein Steuerzeichen.</translation>
    </message>
    <message>
        <source>The description is not UTF-8 text.</source>
        <translation>Die Beschreibung ist kein UTF-8-Text.</translation>
    </message>
    <message>
        <source>The channel %1 is not a transport stream ID and a service ID (0-65535) written as TSID,SID.</source>
        <translation>Der Kanal %1 ist keine Transportstrom-ID und Dienst-ID (0–65535) in der Form TSID,SID.</translation>
    </message>
    <message>
        <source>The station is missing.</source>
        <translation>Der Sender fehlt.</translation>
    </message>
    <message>
        <source>The title is missing.</source>
        <translation>Der Titel fehlt.</translation>
    </message>
    <message>
        <source>The start date %1 is not a day written as YYYYMMDD.</source>
        <translation>Das Anfangsdatum %1 ist kein Tag in der Form JJJJMMTT.</translation>
    </message>
    <message>
        <source>The start time %1 is not a time written as HH:MM.</source>
        <translation>Die Anfangszeit %1 ist keine Uhrzeit in der Form HH:MM.</translation>
    </message>
    <message>
        <source>The end date %1 is not a day written as YYYYMMDD.</source>
        <translation>Das Enddatum %1 ist kein Tag in der Form JJJJMMTT.</translation>
    </message>
    <message>
        <source>The end time %1 is not a time written as HH:MM.</source>
        <translation>Die Endzeit %1 ist keine Uhrzeit in der Form HH:MM.</translation>
    </message>
</context>
<context>
    <name>kora::NewEventDialog</name>
    <message>
        <source>New Event</source>
        <translation>Neues Ereignis</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>No channel list: type the station below</source>
        <translation>Keine Kanalliste: Geben Sie den Sender unten ein</translation>
    </message>
    <message>
        <source>Other (typed below)</source>
        <translation>Anderer (unten eingegeben)</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Transport stream ID</source>
        <translation>Transportstrom-ID</translation>
    </message>
    <message>
        <source>Service ID</source>
        <translation>Service-ID</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Startdatum</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>End date</source>
        <translation>Enddatum</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>Trans&amp;port stream ID</source>
        <translation>Trans&amp;portstrom-ID</translation>
    </message>
    <message>
        <source>Ser&amp;vice ID</source>
        <translation>Ser&amp;vice-ID</translation>
    </message>
    <message>
        <source>C&amp;hannel:</source>
        <translation>&amp;Kanal:</translation>
    </message>
    <message>
        <source>&amp;Station:</source>
        <translation>&amp;Sender:</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>&amp;Description:</source>
        <translation>&amp;Beschreibung:</translation>
    </message>
    <message>
        <source>St&amp;art:</source>
        <translation>Sta&amp;rt:</translation>
    </message>
    <message>
        <source>&amp;End:</source>
        <translation>&amp;Ende:</translation>
    </message>
    <message>
        <source>In this version of Koravia Scheduler events are created in Cinevo. Go to the EPG, select a show or movie and choose Record. A Cinevo event is a XML file of type .tvpi, that contains all details about the event including the EPG information, station, start and stop time and technical DVB information needed to tune into the station. (Transport Stream ID and Service ID)</source>
        <translation>In dieser Version von Koravia Scheduler werden Ereignisse in Cinevo erstellt. Öffnen Sie den EPG, wählen Sie eine Sendung oder einen Film aus und wählen Sie „Aufnehmen“. Ein Cinevo-Ereignis ist eine XML-Datei vom Typ .tvpi, die alle Angaben zum Ereignis enthält, darunter die EPG-Informationen, den Sender, Start- und Endzeit sowie die technischen DVB-Informationen, die zum Einstellen des Senders nötig sind (Transportstrom-ID und Service-ID).</translation>
    </message>
</context>
<context>
    <name>kora::OpenCommand</name>
    <message>
        <source>The open command names no file.</source>
        <translation>Der Öffnen-Befehl nennt keine Datei.</translation>
    </message>
    <message>
        <source>%1: not a full path. Event files are opened by their full path, beginning with /.</source>
        <translation>%1: kein vollständiger Pfad. Ereignisdateien werden über ihren vollständigen Pfad geöffnet, der mit / beginnt.</translation>
    </message>
</context>
<context>
    <name>kora::OptionPage</name>
    <message>
        <source>EPG Time Offset</source>
        <translation>EPG-Zeitverschiebung</translation>
    </message>
    <message>
        <source>&amp;GMT +</source>
        <translation>&amp;GMT +</translation>
    </message>
    <message>
        <source>EPG time offset in hours</source>
        <translation>EPG-Zeitverschiebung in Stunden</translation>
    </message>
    <message>
        <source>EPG times are &amp;UTC (follow daylight saving time)</source>
        <translation>EPG-Zeiten sind in &amp;UTC (folgen der Sommerzeit)</translation>
    </message>
    <message>
        <source>EPG times are UTC</source>
        <translation>EPG-Zeiten sind in UTC</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Start recording &amp;early by:</source>
        <translation>Aufnahme &amp;früher beginnen um:</translation>
    </message>
    <message>
        <source>End recording &amp;late by:</source>
        <translation>Aufnahme s&amp;päter beenden um:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Show &amp;Welcome Page</source>
        <translation>&amp;Willkommensseite anzeigen</translation>
    </message>
    <message>
        <source>&amp;Start Koravia Scheduler when you log in</source>
        <translation>Koravia Scheduler bei der Anmeldung &amp;starten</translation>
    </message>
    <message>
        <source>Play Hourly Chime</source>
        <translation>Stundengong abspielen</translation>
    </message>
    <message>
        <source>Ask On Exit</source>
        <translation>Beim Beenden nachfragen</translation>
    </message>
    <message>
        <source>Save Window Position On Exit</source>
        <translation>Fensterposition beim Beenden speichern</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
</context>
<context>
    <name>kora::OptionsSheet</name>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
</context>
<context>
    <name>kora::OutcomeKeeper</name>
    <message numerus="yes">
        <source>While Koravia Scheduler was not running, %n recording(s) could not be made: %1.</source>
        <translation>
            <numerusform>Während Koravia Scheduler nicht lief, konnte %n Aufnahme nicht gemacht werden: %1.</numerusform>
            <numerusform>Während Koravia Scheduler nicht lief, konnten %n Aufnahmen nicht gemacht werden: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>the computer was asleep while it ran (or its clock was set forward)</source>
        <translation>der Computer war währenddessen im Ruhezustand (oder seine Uhr wurde vorgestellt)</translation>
    </message>
    <message>
        <source>the scheduler was stopped or held up while it ran</source>
        <translation>der Scheduler war währenddessen angehalten oder blockiert</translation>
    </message>
    <message>
        <source>the recorder was still busy with earlier calls when it ended</source>
        <translation>der Rekorder war bei ihrem Ende noch mit früheren Aufträgen beschäftigt</translation>
    </message>
    <message>
        <source>an overlapping event later in the list was recorded instead (the recorder records one station at a time)</source>
        <translation>stattdessen wurde ein überschneidendes Ereignis weiter unten in der Liste aufgenommen (der Rekorder nimmt immer nur einen Sender auf)</translation>
    </message>
    <message>
        <source>it arrived after its end</source>
        <translation>es kam erst nach seinem Ende an</translation>
    </message>
    <message>
        <source>the scheduler was not running</source>
        <translation>der Scheduler lief nicht</translation>
    </message>
    <message>
        <source>it never began (its end is not after its start, or it was changed)</source>
        <translation>es hat nie begonnen (sein Ende liegt nicht nach seinem Beginn, oder es wurde geändert)</translation>
    </message>
    <message>
        <source>Event already over</source>
        <translation>Ereignis bereits vorbei</translation>
    </message>
    <message>
        <source>%1 arrived after its end, so it could not be recorded.</source>
        <translation>%1 kam erst nach seinem Ende an und konnte daher nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>Recording missed</source>
        <translation>Aufnahme verpasst</translation>
    </message>
    <message>
        <source>Recording failed</source>
        <translation>Aufnahme fehlgeschlagen</translation>
    </message>
    <message>
        <source>%1: the recorder answered: %2</source>
        <translation>%1: Der Rekorder antwortete: %2</translation>
    </message>
    <message>
        <source>nothing was recorded</source>
        <translation>es wurde nichts aufgenommen</translation>
    </message>
    <message>
        <source>Recording incomplete</source>
        <translation>Aufnahme unvollständig</translation>
    </message>
    <message>
        <source>%1 was not recorded: %2.</source>
        <translation>%1 wurde nicht aufgenommen: %2.</translation>
    </message>
    <message>
        <source>%1 s missing of %2 s</source>
        <translation>%1 s von %2 s fehlen</translation>
    </message>
    <message>
        <source>%1 s missing</source>
        <translation>%1 s fehlen</translation>
    </message>
    <message numerus="yes">
        <source>, %n gap(s) of %1 s in the source</source>
        <translation>
            <numerusform>, %n Lücke von %1 s in der Quelle</numerusform>
            <numerusform>, %n Lücken von %1 s in der Quelle</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 was recorded with %2: %3</source>
        <translation>%1 wurde unvollständig aufgenommen (%2): %3</translation>
    </message>
    <message>
        <source>Recording journal not written</source>
        <translation>Aufnahmeprotokoll nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 What becomes of recordings is not noted until it can be written again.</source>
        <translation>%1 Was aus den Aufnahmen wird, wird nicht festgehalten, bis es wieder geschrieben werden kann.</translation>
    </message>
</context>
<context>
    <name>kora::PowerGuard</name>
    <message>
        <source>there is no system bus</source>
        <translation>es gibt keinen Systembus</translation>
    </message>
    <message>
        <source>logind gave no inhibitor</source>
        <translation>logind hat keine Sperre erteilt</translation>
    </message>
    <message>
        <source>Stops a recording in progress and saves the schedule</source>
        <translation>Beendet eine laufende Aufnahme und speichert den Zeitplan</translation>
    </message>
</context>
<context>
    <name>kora::ProgrammeModel</name>
    <message>
        <source>Overlaps %1</source>
        <translation>Überschneidet sich mit %1</translation>
    </message>
    <message>
        <source>Scheduled</source>
        <translation>Geplant</translation>
    </message>
    <message>
        <source>Conflict: %1</source>
        <translation>Konflikt: %1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Scheduled, conflict: %1</source>
        <translation>Geplant, Konflikt: %1</translation>
    </message>
</context>
<context>
    <name>kora::Reliability</name>
    <message>
        <source>Cannot keep this computer awake</source>
        <translation>Computer kann nicht wach gehalten werden</translation>
    </message>
    <message>
        <source>Koravia Scheduler cannot keep this computer awake while a recording is due, because logind refused: %1. Recordings go on, but the computer may sleep or shut down during one. %2</source>
        <translation>Koravia Scheduler kann diesen Computer während einer fälligen Aufnahme nicht wach halten, weil logind es abgelehnt hat: %1. Die Aufnahmen laufen weiter, aber der Computer kann währenddessen in den Ruhezustand gehen oder herunterfahren. %2</translation>
    </message>
    <message>
        <source>Waking for recordings</source>
        <translation>Aufwecken für Aufnahmen</translation>
    </message>
    <message>
        <source>Koravia Scheduler cannot wake this computer from sleep by itself here (%1). Install the shutdown hook from its examples to set the wake-up clock.</source>
        <translation>Koravia Scheduler kann diesen Computer hier nicht selbst aus dem Ruhezustand wecken (%1). Installieren Sie das Herunterfahr-Skript aus den Beispielen, um die Weckzeit zu stellen.</translation>
    </message>
    <message>
        <source>An administrator can allow it with a polkit rule such as 49-korascheduler-inhibit.rules (in the source&apos;s examples/ folder, or /usr/share/doc/korascheduler/examples/ where the package is installed) copied to /etc/polkit-1/rules.d/.</source>
        <translation>Ein Administrator kann es mit einer polkit-Regel wie 49-korascheduler-inhibit.rules erlauben (im Ordner examples/ der Quellen oder, wenn das Paket installiert ist, unter /usr/share/doc/korascheduler/examples/), kopiert nach /etc/polkit-1/rules.d/.</translation>
    </message>
</context>
<context>
    <name>kora::ScheduleEngine</name>
    <message>
        <source>%1... (%2 bytes): File name too long</source>
        <translation>%1... (%2 Byte): Dateiname zu lang</translation>
    </message>
    <message>
        <source>This event is over already: it ended at %1.</source>
        <translation>Dieses Ereignis ist bereits vorbei: Es endete am %1.</translation>
    </message>
    <message>
        <source>An event on %1 starting at %2 is in the schedule already.</source>
        <translation>Ein Ereignis auf %1, das am %2 beginnt, steht bereits im Zeitplan.</translation>
    </message>
    <message>
        <source>Added %1.</source>
        <translation>%1 hinzugefügt.</translation>
    </message>
    <message>
        <source>

The changes are kept; the scheduler tries to save them again every minute and when it ends.</source>
        <translation>

Die Änderungen bleiben erhalten; der Planer versucht jede Minute und beim Beenden erneut, sie zu speichern.</translation>
    </message>
    <message>
        <source>Starting the recorder...</source>
        <translation>Rekorder wird gestartet...</translation>
    </message>
    <message>
        <source>Waiting for the recorder...</source>
        <translation>Warten auf den Rekorder...</translation>
    </message>
    <message>
        <source>The times %1 %2 to %3 %4 cannot be given in programme-guide time.</source>
        <translation>Die Zeiten %1 %2 bis %3 %4 lassen sich nicht in Programmführerzeit angeben.</translation>
    </message>
</context>
<context>
    <name>kora::ScheduleFile</name>
    <message>
        <source>Failed to save document.</source>
        <translation>Das Dokument konnte nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>kora::ScheduleModel</name>
    <message>
        <source>expired</source>
        <translation>abgelaufen</translation>
    </message>
    <message>
        <source>on</source>
        <translation>an</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>active</source>
        <translation>aktiv</translation>
    </message>
    <message>
        <source>state %1</source>
        <translation>Status %1</translation>
    </message>
    <message>
        <source>Overlaps %1</source>
        <translation>Überschneidet sich mit %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>One Time Only</source>
        <translation>Einmalig</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Ereignis</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Next Occurrence</source>
        <translation>Nächster Termin</translation>
    </message>
    <message>
        <source>Recurrence</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Bemerkung</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>recorded</source>
        <translation>aufgenommen</translation>
    </message>
    <message>
        <source>Recorded: %1</source>
        <translation>Aufgenommen: %1</translation>
    </message>
    <message>
        <source>recorded with gaps</source>
        <translation>mit Lücken aufgenommen</translation>
    </message>
    <message>
        <source>Recorded with gaps: %1</source>
        <translation>Mit Lücken aufgenommen: %1</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>Recording failed: %1</source>
        <translation>Aufnahme fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>missed</source>
        <translation>verpasst</translation>
    </message>
    <message>
        <source>Missed: %1</source>
        <translation>Verpasst: %1</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>unterbrochen</translation>
    </message>
    <message>
        <source>Interrupted: %1</source>
        <translation>Unterbrochen: %1</translation>
    </message>
    <message>
        <source>cut short</source>
        <translation>vorzeitig beendet</translation>
    </message>
    <message>
        <source>Cut short: %1</source>
        <translation>Vorzeitig beendet: %1</translation>
    </message>
</context>
<context>
    <name>kora::StartText</name>
    <message>
        <source>Invalid DateTime</source>
        <translation>Ungültiger Zeitpunkt</translation>
    </message>
</context>
<context>
    <name>kora::TrayIcon</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Koravia Scheduler</source>
        <translation>Koravia Scheduler</translation>
    </message>
    <message>
        <source>Koravia Scheduler is still running!</source>
        <translation>Koravia Scheduler läuft weiter!</translation>
    </message>
    <message>
        <source>Koravia Scheduler will continue to run and handle your scheduled events while you are logged in.

Click here to not show this reminder again.</source>
        <translation>Koravia Scheduler läuft weiter und führt Ihre geplanten Ereignisse aus, solange Sie angemeldet sind.

Klicken Sie hier, um diesen Hinweis nicht mehr anzuzeigen.</translation>
    </message>
</context>
<context>
    <name>kora::UpDownButtons</name>
    <message>
        <source>One hour more</source>
        <translation>Eine Stunde mehr</translation>
    </message>
    <message>
        <source>One hour less</source>
        <translation>Eine Stunde weniger</translation>
    </message>
    <message>
        <source>EPG time offset up and down</source>
        <translation>EPG-Zeitverschiebung erhöhen und verringern</translation>
    </message>
</context>
<context>
    <name>kora::WelcomeDialog</name>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>With Koravia Scheduler you can record your favorite shows and movies. Koravia Scheduler integrates with Cinevo and allows you to schedule events with a mouse click.</source>
        <translation>Mit Koravia Scheduler können Sie Ihre Lieblingssendungen und -filme aufnehmen. Koravia Scheduler arbeitet mit Cinevo zusammen und ermöglicht es Ihnen, Ereignisse mit einem Mausklick zu planen.</translation>
    </message>
    <message>
        <source>Koravia needs not to be running, it is started for you in time. An hourly chime helps to keep track of time.</source>
        <translation>Koravia muss nicht laufen, es wird rechtzeitig für Sie gestartet. Ein Stundengong hilft Ihnen, die Zeit im Blick zu behalten.</translation>
    </message>
    <message>
        <source>Do not show this page again</source>
        <translation>Diese Seite nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kora::WindowsFrontEnd</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>KoraScheduler Files (*.tvpi)</source>
        <translation>KoraScheduler-Dateien (*.tvpi)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Show the details</source>
        <translation>Details anzeigen</translation>
    </message>
    <message>
        <source>Do you want to quit Koravia Scheduler?

Scheduled events are not recorded while the scheduler is not running.</source>
        <translation>Möchten Sie Koravia Scheduler beenden?

Geplante Ereignisse werden nicht aufgenommen, solange Koravia Scheduler nicht läuft.</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: %3</source>
        <translation>%1 „%2“: %3</translation>
    </message>
</context>
<context>
    <name>kora::guide::GuideBuilder</name>
    <message>
        <source>a programme without a title</source>
        <translation>eine Sendung ohne Titel</translation>
    </message>
    <message>
        <source>the programme %1</source>
        <translation>die Sendung %1</translation>
    </message>
    <message>
        <source>the channel %1 is declared again (first on line %2); the first declaration is kept</source>
        <translation>der Kanal %1 wird erneut deklariert (zuerst in Zeile %2); die erste Deklaration wird behalten</translation>
    </message>
    <message>
        <source>%1 on the channel %2 stops when it starts (stop %3); it is left out</source>
        <translation>%1 auf dem Kanal %2 endet, wenn sie beginnt (Ende %3); sie wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 on the channel %2 stops before it starts (stop %3); it is left out</source>
        <translation>%1 auf dem Kanal %2 endet, bevor sie beginnt (Ende %3); sie wird ausgelassen</translation>
    </message>
    <message>
        <source>A programme names the channel %1, which no file declares; it is left out</source>
        <translation>Eine Sendung nennt den Kanal %1, den keine Datei deklariert; sie wird ausgelassen</translation>
    </message>
    <message numerus="yes">
        <source>%n programmes (the first on line %1) name the channel %2, which no file declares; they are left out</source>
        <translation>
            <numerusform>%n Sendung (in Zeile %1) nennt den Kanal %2, den keine Datei deklariert; sie wird ausgelassen</numerusform>
            <numerusform>%n Sendungen (die erste in Zeile %1) nennen den Kanal %2, den keine Datei deklariert; sie werden ausgelassen</numerusform>
        </translation>
    </message>
    <message>
        <source>line %1 of %2</source>
        <translation>Zeile %1 von %2</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>Zeile %1</translation>
    </message>
    <message>
        <source>%1, the last of the channel %2, has no stop time, so its end is unknown; it is left out</source>
        <translation>%1, die letzte des Kanals %2, hat keine Endzeit, ihr Ende ist also unbekannt; sie wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 overlaps %2 on %3, which ends at %4 on the same channel %5; the earlier one is kept</source>
        <translation>%1 überschneidet sich mit %2 in %3, die um %4 auf demselben Kanal %5 endet; die frühere wird behalten</translation>
    </message>
    <message numerus="yes">
        <source>%n more problems in this file are not listed</source>
        <translation>
            <numerusform>%n weiteres Problem in dieser Datei wird nicht aufgeführt</numerusform>
            <numerusform>%n weitere Probleme in dieser Datei werden nicht aufgeführt</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::guide::GzipInflater</name>
    <message>
        <source>the gzip data is damaged</source>
        <translation>die gzip-Daten sind beschädigt</translation>
    </message>
    <message>
        <source>the gzip data ends too early: the file is cut off</source>
        <translation>die gzip-Daten enden zu früh: die Datei ist abgeschnitten</translation>
    </message>
</context>
<context>
    <name>kora::guide::StreamMarkupLimits</name>
    <message>
        <source>more than %1 attributes on one element</source>
        <translation>mehr als %1 Attribute an einem Element</translation>
    </message>
    <message>
        <source>more than %1 namespace declarations</source>
        <translation>mehr als %1 Namensraumdeklarationen</translation>
    </message>
</context>
<context>
    <name>kora::guide::XmltvParse</name>
    <message>
        <source>; the rest of the file is not read</source>
        <translation>; der Rest der Datei wird nicht gelesen</translation>
    </message>
    <message>
        <source>A programme without a title</source>
        <translation>Eine Sendung ohne Titel</translation>
    </message>
    <message>
        <source>The programme %1</source>
        <translation>Die Sendung %1</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>the file holds no XML element: it is not a programme guide</source>
        <translation>die Datei enthält kein XML-Element: sie ist keine Programmzeitschrift</translation>
    </message>
    <message>
        <source>the file is written in %1, which is not read: programme guides are read in UTF-8 or an encoding that keeps ASCII as it is, such as ISO-8859-1</source>
        <translation>die Datei ist in %1 geschrieben, was nicht gelesen wird: Programmzeitschriften werden in UTF-8 oder einer Kodierung gelesen, die ASCII unverändert lässt, etwa ISO-8859-1</translation>
    </message>
    <message>
        <source>too complex for a programme guide: %1</source>
        <translation>zu komplex für eine Programmzeitschrift: %1</translation>
    </message>
    <message>
        <source>the file declares the entity %1; programme guides declare none, and entities are not expanded</source>
        <translation>die Datei deklariert die Entität %1; Programmzeitschriften deklarieren keine, und Entitäten werden nicht ersetzt</translation>
    </message>
    <message>
        <source>the file declares the attribute %1 of &lt;%2&gt; in its document type; programme guides declare none</source>
        <translation>die Datei deklariert das Attribut %1 von &lt;%2&gt; in ihrem Dokumenttyp; Programmzeitschriften deklarieren keine</translation>
    </message>
    <message>
        <source>the file&apos;s root element is &lt;%1&gt;, not &lt;tv&gt;: it is not an XMLTV programme guide</source>
        <translation>das Wurzelelement der Datei ist &lt;%1&gt;, nicht &lt;tv&gt;: sie ist keine XMLTV-Programmzeitschrift</translation>
    </message>
    <message>
        <source>a text longer than %1 KiB ends here; only its first %1 KiB are kept</source>
        <translation>ein Text, der länger als %1 KiB ist, endet hier; nur seine ersten %1 KiB werden behalten</translation>
    </message>
    <message>
        <source>A channel without an id attribute is left out</source>
        <translation>Ein Kanal ohne id-Attribut wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 has no channel attribute; it is left out</source>
        <translation>%1 hat kein channel-Attribut; sie wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 on the channel %2 has no start attribute; it is left out</source>
        <translation>%1 auf dem Kanal %2 hat kein start-Attribut; sie wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 on the channel %2 has a start time that cannot be read: %3; it is left out</source>
        <translation>%1 auf dem Kanal %2 hat eine Anfangszeit, die nicht gelesen werden kann: %3; sie wird ausgelassen</translation>
    </message>
    <message>
        <source>%1 on the channel %2 has a stop time that cannot be read: %3; it is left out</source>
        <translation>%1 auf dem Kanal %2 hat eine Endzeit, die nicht gelesen werden kann: %3; sie wird ausgelassen</translation>
    </message>
    <message>
        <source>this is not an XML file</source>
        <translation>dies ist keine XML-Datei</translation>
    </message>
    <message>
        <source>the file declares the encoding %1, which is not known here</source>
        <translation>die Datei deklariert die Kodierung %1, die hier nicht bekannt ist</translation>
    </message>
    <message>
        <source>the bytes here are not UTF-8, though the file declares UTF-8 or no encoding at all: its encoding is wrong or missing (%1)</source>
        <translation>die Bytes hier sind kein UTF-8, obwohl die Datei UTF-8 oder gar keine Kodierung deklariert: ihre Kodierung ist falsch oder fehlt (%1)</translation>
    </message>
    <message>
        <source>a character that XML does not allow (%1)</source>
        <translation>ein Zeichen, das XML nicht erlaubt (%1)</translation>
    </message>
    <message>
        <source>this is not an XML file (it holds no element)</source>
        <translation>dies ist keine XML-Datei (sie enthält kein Element)</translation>
    </message>
    <message>
        <source>there is more after the end of the &lt;tv&gt; element (%1)</source>
        <translation>nach dem Ende des Elements &lt;tv&gt; folgt noch mehr (%1)</translation>
    </message>
    <message>
        <source>the file ends inside the element &lt;%1&gt;: it is cut off; what ends before is kept</source>
        <translation>die Datei endet innerhalb des Elements &lt;%1&gt;: sie ist abgeschnitten; was davor endet, wird behalten</translation>
    </message>
    <message>
        <source>the entity &amp;%1; is not defined (a guide uses only &amp;amp; &amp;lt; &amp;gt; &amp;quot; &amp;apos; and character references)</source>
        <translation>die Entität &amp;%1; ist nicht definiert (eine Programmzeitschrift verwendet nur &amp;amp; &amp;lt; &amp;gt; &amp;quot; &amp;apos; und Zeichenreferenzen)</translation>
    </message>
    <message>
        <source>the XML is broken here (%1)</source>
        <translation>das XML ist hier fehlerhaft (%1)</translation>
    </message>
</context>
<context>
    <name>kora::guide::XmltvReader</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>the file is larger than %1, more than any programme guide; it is not read</source>
        <translation>die Datei ist größer als %1, mehr als jede Programmzeitschrift; sie wird nicht gelesen</translation>
    </message>
    <message>
        <source>%1; what ends before is kept</source>
        <translation>%1; was davor endet, wird behalten</translation>
    </message>
    <message>
        <source>decompressed, the file is larger than %1, more than any programme guide; it is not read</source>
        <translation>entpackt ist die Datei größer als %1, mehr als jede Programmzeitschrift; sie wird nicht gelesen</translation>
    </message>
</context>
<context>
    <name>kora::guide::XmltvTime</name>
    <message>
        <source>%1 is not an XMLTV time: %2</source>
        <translation>%1 ist keine XMLTV-Zeit: %2</translation>
    </message>
    <message>
        <source>the zone %1 is neither an offset +hhmm or -hhmm nor UTC, GMT or Z</source>
        <translation>die Zone %1 ist weder ein Versatz +hhmm oder -hhmm noch UTC, GMT oder Z</translation>
    </message>
    <message>
        <source>the offset %1 is not a time of day</source>
        <translation>der Versatz %1 ist keine Uhrzeit</translation>
    </message>
    <message>
        <source>it does not begin with the date YYYYMMDD</source>
        <translation>sie beginnt nicht mit dem Datum JJJJMMTT</translation>
    </message>
    <message>
        <source>it begins with %1 digits, not 8, 10, 12 or 14 (YYYYMMDD, then hh, mm and ss)</source>
        <translation>sie beginnt mit %1 Ziffern, nicht mit 8, 10, 12 oder 14 (JJJJMMTT, dann hh, mm und ss)</translation>
    </message>
    <message>
        <source>there is no month %1</source>
        <translation>es gibt keinen Monat %1</translation>
    </message>
    <message>
        <source>month %1 of %2 has no day %3</source>
        <translation>Monat %1 des Jahres %2 hat keinen Tag %3</translation>
    </message>
    <message>
        <source>there is no hour %1</source>
        <translation>es gibt keine Stunde %1</translation>
    </message>
    <message>
        <source>there is no minute %1</source>
        <translation>es gibt keine Minute %1</translation>
    </message>
    <message>
        <source>there is no second %1</source>
        <translation>es gibt keine Sekunde %1</translation>
    </message>
    <message>
        <source>a space ends it where the zone belongs</source>
        <translation>ein Leerzeichen beendet sie, wo die Zone hingehört</translation>
    </message>
</context>
</TS>
