<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en_GB">
<context>
    <name>Splash</name>
    <message><source>Dialog</source><translation>Dialog</translation></message>
    <message><source>Unable to check for updates</source><translation>Unable to check for updates</translation></message>
</context>
<context>
    <name>dialog_update</name>
    <message><source>Update</source><translation>Update</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>&lt;p&gt;A new version of %2 has been released and is available on &lt;a href=&quot;https://quindle.example.org/&quot;&gt;the Quindle web site&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;&lt;/p&gt;&lt;p&gt;Download it now: &lt;a href=&quot;%3&quot;&gt;CLICK HERE&lt;/a&gt;&lt;/p&gt;</source><translation>&lt;p&gt;A new version of %2 has been released and is available on &lt;a href=&quot;https://quindle.example.org/&quot;&gt;the Quindle web site&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;&lt;/p&gt;&lt;p&gt;Download it now: &lt;a href=&quot;%3&quot;&gt;CLICK HERE&lt;/a&gt;&lt;/p&gt;</translation></message>
    <message><source>&lt;p&gt;A new version of %2 has been released and is available on &lt;a href=&quot;https://quindle.example.org/&quot;&gt;the Quindle web site&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;&lt;/p&gt;&lt;p&gt;Download it now: %3&lt;/p&gt;</source><translation>&lt;p&gt;A new version of %2 has been released and is available on &lt;a href=&quot;https://quindle.example.org/&quot;&gt;the Quindle web site&lt;/a&gt;.&lt;/p&gt;&lt;p&gt;&lt;/p&gt;&lt;p&gt;Download it now: %3&lt;/p&gt;</translation></message>
</context>
</TS>
