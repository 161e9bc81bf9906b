<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>About</name>
    <message><source>Dialog</source><translation>Dialog</translation></message>
    <message><source>About %1</source><translation>About %1</translation></message>
    <message><source>Version %1
Released by %2 on %3</source><translation>Version %1
Released by %2 on %3</translation></message>
    <message><source>Toolkit notice</source><translation>This program uses the Qt toolkit, version %2, under the GNU Lesser General Public License version 3 (LGPL v3).

Copyright (C) 2013 %1. All rights reserved.

THIS PROGRAM IS PROVIDED AS IS WITH NO WARRANTY OF ANY KIND, INCLUDING THE WARRANTY OF DESIGN, MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.</translation></message>
    <message><source>Close</source><translation>Close</translation></message>
</context>
</TS>
