<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kora::AwakeGuard</name>
    <message numerus="yes">
        <source> and %n more</source>
        <translation>
            <numerusform> and %n more</numerusform>
            <numerusform> and %n more</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::CKoraSchedulerDoc</name>
    <message numerus="yes">
        <source> The %n events read before the damage were kept.</source>
        <translation>
            <numerusform> The %n event read before the damage was kept.</numerusform>
            <numerusform> The %n events read before the damage were kept.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::GuideWindow</name>
    <message numerus="yes">
        <source>%n programme(s) found</source>
        <translation>
            <numerusform>%n programme found</numerusform>
            <numerusform>%n programmes found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n programme(s)</source>
        <translation>
            <numerusform>%n programme</numerusform>
            <numerusform>%n programmes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n channel(s)</source>
        <translation>
            <numerusform>%n channel</numerusform>
            <numerusform>%n channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n problem(s) in the guide files...</source>
        <translation>
            <numerusform>%n problem in the guide files...</numerusform>
            <numerusform>%n problems in the guide files...</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::OutcomeKeeper</name>
    <message numerus="yes">
        <source>While Koravia Scheduler was not running, %n recording(s) could not be made: %1.</source>
        <translation>
            <numerusform>While Koravia Scheduler was not running, %n recording could not be made: %1.</numerusform>
            <numerusform>While Koravia Scheduler was not running, %n recordings could not be made: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n gap(s) of %1 s in the source</source>
        <translation>
            <numerusform>, %n gap of %1 s in the source</numerusform>
            <numerusform>, %n gaps of %1 s in the source</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kora::guide::GuideBuilder</name>
    <message numerus="yes">
        <source>%n programmes (the first on line %1) name the channel %2, which no file declares; they are left out</source>
        <translation>
            <numerusform>%n programme (on line %1) names the channel %2, which no file declares; it is left out</numerusform>
            <numerusform>%n programmes (the first on line %1) name the channel %2, which no file declares; they are left out</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more problems in this file are not listed</source>
        <translation>
            <numerusform>%n more problem in this file is not listed</numerusform>
            <numerusform>%n more problems in this file are not listed</numerusform>
        </translation>
    </message>
</context>
</TS>
