<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="dialog.preferences.language.chinese">
        <source>Simplified Chinese</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message id="dialog.preferences.language.english">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="dialog.preferences.language.japanese">
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message id="dialog.preferences.language.system">
        <source>Follow System</source>
        <translation>Follow System</translation>
    </message>
    <message id="dialog.render_settings.audio.answer">
        <source>Answer Sound</source>
        <translation>Answer Sound</translation>
    </message>
    <message id="dialog.render_settings.audio.break">
        <source>Break</source>
        <translation>Break</translation>
    </message>
    <message id="dialog.render_settings.audio.break_slide">
        <source>Break Slide</source>
        <translation>Break Slide</translation>
    </message>
    <message id="dialog.render_settings.audio.ex">
        <source>EX</source>
        <translation>EX</translation>
    </message>
    <message id="dialog.render_settings.audio.firework">
        <source>Hanabi</source>
        <translation>Hanabi</translation>
    </message>
    <message id="dialog.render_settings.audio.global">
        <source>Global Volume</source>
        <translation>Global Volume</translation>
    </message>
    <message id="dialog.render_settings.audio.intro">
        <source>Export Intro</source>
        <translation>Export Intro</translation>
    </message>
    <message id="dialog.render_settings.audio.slide">
        <source>Slide</source>
        <translation>Slide</translation>
    </message>
    <message id="dialog.render_settings.audio.tap">
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message id="dialog.render_settings.audio.touch">
        <source>Touch</source>
        <translation>Touch</translation>
    </message>
    <message id="dialog.render_settings.audio.track">
        <source>Track</source>
        <translation>Track</translation>
    </message>
</context>
</TS>
