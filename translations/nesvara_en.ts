<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>main</name>
    <message>
        <source>Справка: nesvara --help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
