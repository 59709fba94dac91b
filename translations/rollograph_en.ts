<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>rollograph::app::GalleryWindow</name>
    <message numerus="yes">
        <source>%n example(s)</source>
        <translation>
            <numerusform>%n example</numerusform>
            <numerusform>%n examples</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them still drawing…</source>
        <translation>
            <numerusform>, %n of them still drawing…</numerusform>
            <numerusform>, %n of them still drawing…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetWindow</name>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n being replayed</source>
        <translation>
            <numerusform>, %n being replayed</numerusform>
            <numerusform>, %n being replayed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> — %n selected</source>
        <translation>
            <numerusform> — %n selected</numerusform>
            <numerusform> — %n selected</numerusform>
        </translation>
    </message>
</context>
</TS>
