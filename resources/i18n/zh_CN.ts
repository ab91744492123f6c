<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="dialog.preferences.language.chinese">
        <source>Simplified Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message id="dialog.preferences.language.english">
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message id="dialog.preferences.language.japanese">
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message id="dialog.preferences.language.system">
        <source>Follow System</source>
        <translation>跟随系统</translation>
    </message>
    <message id="dialog.render_settings.audio.answer">
        <source>Answer Sound</source>
        <translation>正解音</translation>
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
        <translation>全局音量</translation>
    </message>
    <message id="dialog.render_settings.audio.intro">
        <source>Export Intro</source>
        <translation>导出片头</translation>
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
        <translation>曲目</translation>
    </message>
</context>
</TS>
