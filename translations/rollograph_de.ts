<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>About</name>
    <message>
        <source>About Rollograph</source>
        <translation>Über Rollograph</translation>
    </message>
    <message>
        <source>Rollograph %1

%2

Released under the MIT License: free to use, copy, modify and pass on, without warranty. The LICENSE file that comes with the program has the whole text.</source>
        <translation>Rollograph %1

%2

Veröffentlicht unter der MIT-Lizenz: frei zu benutzen, zu kopieren, zu ändern und weiterzugeben, ohne Gewährleistung. Den vollständigen Text enthält die Datei LICENSE, die dem Programm beiliegt.</translation>
    </message>
    <message>
        <source>Animate a two-stage rolling-circle mechanism and draw the trace of its pen.</source>
        <translation>Einen zweistufigen Rollkreis-Mechanismus animieren und die Spur seines Stifts zeichnen.</translation>
    </message>
</context>
<context>
    <name>FigureStatistics</name>
    <message>
        <source>Figure Statistics</source>
        <translation>Figurstatistik</translation>
    </message>
    <message>
        <source>The picture has no recipe to measure it from.</source>
        <translation>Das Bild hat kein Rezept, aus dem es sich vermessen lässt.</translation>
    </message>
    <message>
        <source>Could not measure the figure: %1</source>
        <translation>Die Figur konnte nicht vermessen werden: %1</translation>
    </message>
    <message>
        <source>The trace on %1:</source>
        <translation>Die Spur auf %1:</translation>
    </message>
    <message>
        <source>Measuring the figure…</source>
        <translation>Die Figur wird vermessen …</translation>
    </message>
</context>
<context>
    <name>FileIcons</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>no such folder</source>
        <translation>kein solcher Ordner</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Getting started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>The control panel</source>
        <translation>Das Bedienfeld</translation>
    </message>
    <message>
        <source>The drawing plane</source>
        <translation>Die Zeichenfläche</translation>
    </message>
    <message>
        <source>Commands and keys</source>
        <translation>Befehle und Tasten</translation>
    </message>
    <message>
        <source>Saving, opening and copying</source>
        <translation>Speichern, Öffnen und Kopieren</translation>
    </message>
    <message>
        <source>Page Setup, printing and plotting</source>
        <translation>Seite einrichten, Drucken und Plotten</translation>
    </message>
    <message>
        <source>The Sheet</source>
        <translation>Der Bogen</translation>
    </message>
    <message>
        <source>File formats</source>
        <translation>Dateiformate</translation>
    </message>
    <message>
        <source>rollograph-trace</source>
        <translation>rollograph-trace</translation>
    </message>
    <message>
        <source>Troubleshooting</source>
        <translation>Problemlösungen</translation>
    </message>
</context>
<context>
    <name>LargeFile</name>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>&quot;%1&quot; will be about %2, a large file that takes a while to write and that some programs open slowly.
Save it anyway?</source>
        <translation>„%1“ wird etwa %2 groß: eine große Datei, deren Schreiben eine Weile dauert und die manche Programme nur langsam öffnen.
Trotzdem speichern?</translation>
    </message>
</context>
<context>
    <name>OpenFigure</name>
    <message>
        <source>Open Figure</source>
        <translation>Figur öffnen</translation>
    </message>
    <message>
        <source>Figures (*.png *.svg *.pdf *.gif *.webm *.mp4 *.txt *.rollograph);;All files (*)</source>
        <translation>Figuren (*.png *.svg *.pdf *.gif *.webm *.mp4 *.txt *.rollograph);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Opening &quot;%1&quot;…</source>
        <translation>„%1“ wird geöffnet …</translation>
    </message>
</context>
<context>
    <name>PageSettings</name>
    <message>
        <source>not a number</source>
        <translation>keine Zahl</translation>
    </message>
    <message>
        <source>: the page setup&apos;s defaults are used</source>
        <translation>: Es gelten die Vorgaben der Seiteneinrichtung</translation>
    </message>
    <message>
        <source>no paper of that name</source>
        <translation>kein Papier dieses Namens</translation>
    </message>
    <message>
        <source>neither true nor false</source>
        <translation>weder true noch false</translation>
    </message>
    <message>
        <source>not a set of layers: 1 to %1</source>
        <translation>keine Menge von Ebenen: 1 bis %1</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; holds values that cannot be used, so their defaults are: %2.</source>
        <translation>Die Einstellungsdatei „%1“ enthält unbrauchbare Werte, daher gelten deren Vorgaben: %2.</translation>
    </message>
    <message>
        <source>the G-code profile &quot;%1&quot; cannot be used: %2</source>
        <translation>das G-Code-Profil „%1“ ist unbrauchbar: %2</translation>
    </message>
</context>
<context>
    <name>PageSetupDialog</name>
    <message>
        <source>The figure with its margins</source>
        <translation>Die Figur mit ihren Rändern</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Eigene Größe</translation>
    </message>
    <message>
        <source>%1 (%2 x %3 mm)</source>
        <translation>%1 (%2 × %3 mm)</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
</context>
<context>
    <name>PasteFigure</name>
    <message>
        <source>Could not paste the figure on the clipboard: %1</source>
        <translation>Die Figur in der Zwischenablage konnte nicht eingefügt werden: %1</translation>
    </message>
    <message>
        <source>it is larger than %1</source>
        <translation>sie ist größer als %1</translation>
    </message>
    <message>
        <source>Paste Figure</source>
        <translation>Figur einfügen</translation>
    </message>
    <message>
        <source>it is empty, or the program that copied to it did not answer</source>
        <translation>sie ist leer, oder das Programm, das hineinkopiert hat, antwortete nicht</translation>
    </message>
    <message>
        <source>it holds no figure</source>
        <translation>sie enthält keine Figur</translation>
    </message>
    <message>
        <source>the program that copied the picture did not hand it over</source>
        <translation>das Programm, das das Bild kopiert hat, gab es nicht heraus</translation>
    </message>
    <message>
        <source>the picture carries no recipe</source>
        <translation>das Bild trägt kein Rezept</translation>
    </message>
    <message>
        <source>it holds no text, or the program that copied it did not hand it over</source>
        <translation>sie enthält keinen Text, oder das Programm, das ihn kopiert hat, gab ihn nicht heraus</translation>
    </message>
    <message>
        <source>Pasting the figure…</source>
        <translation>Die Figur wird eingefügt …</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>sie ist größer als %1 MiB</translation>
    </message>
    <message>
        <source>the X display &apos;%1&apos; could not be reached</source>
        <translation>die X-Anzeige &apos;%1&apos; war nicht erreichbar</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <source>the program that copied to it did not answer</source>
        <translation>das Programm, das hineinkopiert hat, antwortete nicht</translation>
    </message>
    <message>
        <source>the program that copied to it did not hand it over</source>
        <translation>das Programm, das hineinkopiert hat, gab den Inhalt nicht heraus</translation>
    </message>
    <message>
        <source>the program that copied to it stopped answering</source>
        <translation>das Programm, das hineinkopiert hat, antwortet nicht mehr</translation>
    </message>
</context>
<context>
    <name>PictureWriters</name>
    <message>
        <source>the picture has no recipe to draw it from</source>
        <translation>das Bild hat kein Rezept, aus dem es sich zeichnen lässt</translation>
    </message>
</context>
<context>
    <name>PrintFigure</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Could not print the figure: %1</source>
        <translation>Die Figur konnte nicht gedruckt werden: %1</translation>
    </message>
    <message>
        <source>Drawing the figure…</source>
        <translation>Die Figur wird gezeichnet …</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Rollograph figure</source>
        <translation>Rollograph-Figur</translation>
    </message>
    <message>
        <source>the printer could not start printing</source>
        <translation>der Drucker konnte den Druck nicht beginnen</translation>
    </message>
    <message>
        <source>the printer could not finish the page</source>
        <translation>der Drucker konnte die Seite nicht abschließen</translation>
    </message>
    <message>
        <source>The picture has no recipe to draw it from.</source>
        <translation>Das Bild hat kein Rezept, aus dem es sich zeichnen lässt.</translation>
    </message>
</context>
<context>
    <name>QPrintPreviewDialog</name>
    <message>
        <source>Page setup</source>
        <translation>Seite einrichten</translation>
    </message>
</context>
<context>
    <name>SaveAnimation</name>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>%1x (%2 x %2 pixels)</source>
        <translation>%1× (%2 × %2 Pixel)</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>&amp;Duration:</source>
        <translation>&amp;Dauer:</translation>
    </message>
    <message>
        <source>S&amp;cale:</source>
        <translation>&amp;Maßstab:</translation>
    </message>
    <message>
        <source>Could not save the animation to &quot;%1&quot;: %2</source>
        <translation>Die Animation konnte nicht unter „%1“ gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Saving &quot;%1&quot;…</source>
        <translation>„%1“ wird gespeichert …</translation>
    </message>
    <message>
        <source>As the slider paced it</source>
        <translation>Im Tempo des Schiebereglers</translation>
    </message>
    <message>
        <source>At most 10 s</source>
        <translation>Höchstens 10 s</translation>
    </message>
    <message>
        <source>At most 30 s</source>
        <translation>Höchstens 30 s</translation>
    </message>
    <message>
        <source>At most 60 s</source>
        <translation>Höchstens 60 s</translation>
    </message>
    <message>
        <source>Save Animation</source>
        <translation>Animation speichern</translation>
    </message>
    <message>
        <source>The figure has no recipe to draw its animation from: draw one first</source>
        <translation>Die Figur hat kein Rezept, aus dem sich ihre Animation zeichnen lässt: Zeichnen Sie zuerst eine</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>&quot;%1&quot; already exists.
Do you want to replace it?</source>
        <translation>„%1“ existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>SavePicture</name>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Page Set&amp;up…</source>
        <translation>Seite ein&amp;richten …</translation>
    </message>
    <message>
        <source>Could not save the picture to &quot;%1&quot;: %2</source>
        <translation>Das Bild konnte nicht unter „%1“ gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Saving &quot;%1&quot;…</source>
        <translation>„%1“ wird gespeichert …</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Bild speichern</translation>
    </message>
</context>
<context>
    <name>Services</name>
    <message>
        <source>&quot;%1&quot; is still being saved. Save again once it is done.</source>
        <translation>„%1“ wird noch gespeichert. Speichern Sie erneut, sobald das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still being opened. Open again once it is done.</source>
        <translation>„%1“ wird noch geöffnet. Öffnen Sie erneut, sobald das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>The file was saved, but its folder and format will be forgotten when the program ends: %1</source>
        <translation>Die Datei wurde gespeichert, aber ihr Ordner und Format werden beim Beenden des Programms vergessen: %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>the settings file &quot;%1&quot; is a folder</source>
        <translation>die Einstellungsdatei „%1“ ist ein Ordner</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; is not a regular file</source>
        <translation>die Einstellungsdatei „%1“ ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; is larger than %2</source>
        <translation>die Einstellungsdatei „%1“ ist größer als %2</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; cannot be read</source>
        <translation>die Einstellungsdatei „%1“ kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; cannot be written: &quot;%2&quot; is not a folder</source>
        <translation>die Einstellungsdatei „%1“ kann nicht geschrieben werden: „%2“ ist kein Ordner</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; cannot be written</source>
        <translation>die Einstellungsdatei „%1“ kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>SheetDocument</name>
    <message>
        <source>Open Sheet</source>
        <translation>Bogen öffnen</translation>
    </message>
    <message>
        <source>Save Sheet</source>
        <translation>Bogen speichern</translation>
    </message>
    <message>
        <source>Rollograph sheet (*.rgsheet)</source>
        <translation>Rollograph-Bogen (*.rgsheet)</translation>
    </message>
    <message>
        <source>Sheets (*.rgsheet *.png);;Rollograph sheet (*.rgsheet);;Sheet pictures (*.png);;All files (*)</source>
        <translation>Bögen (*.rgsheet *.png);;Rollograph-Bogen (*.rgsheet);;Bogenbilder (*.png);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>SheetExport</name>
    <message>
        <source>Could not export the sheet to &quot;%1&quot;: %2</source>
        <translation>Der Bogen konnte nicht nach „%1“ exportiert werden: %2</translation>
    </message>
    <message>
        <source>item %1: %3</source>
        <translation>Element %1: %3</translation>
    </message>
    <message>
        <source>item %1 &apos;%2&apos;: %3</source>
        <translation>Element %1 &apos;%2&apos;: %3</translation>
    </message>
    <message>
        <source>Export Sheet</source>
        <translation>Bogen exportieren</translation>
    </message>
    <message>
        <source>no item is shown, so there is no pen to plot</source>
        <translation>kein Element ist sichtbar, also gibt es keinen Stift zum Plotten</translation>
    </message>
    <message>
        <source>pen %1&apos;s file &quot;%2&quot;: %3</source>
        <translation>Datei „%2“ von Stift %1: %3</translation>
    </message>
    <message>
        <source>PNG density</source>
        <translation>PNG-Auflösung</translation>
    </message>
    <message>
        <source>PNG &amp;density:</source>
        <translation>PNG-&amp;Auflösung:</translation>
    </message>
    <message>
        <source>its name ends in no suffix of the formats (%1)</source>
        <translation>ihr Name endet auf keine Endung der Formate (%1)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still being exported. Export again once it is done.</source>
        <translation>„%1“ wird noch exportiert. Exportieren Sie erneut, sobald das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Exporting &quot;%1&quot;…</source>
        <translation>„%1“ wird exportiert …</translation>
    </message>
</context>
<context>
    <name>SheetItemsPanel</name>
    <message>
        <source>Item %1</source>
        <translation>Element %1</translation>
    </message>
</context>
<context>
    <name>SheetPageDialog</name>
    <message>
        <source>Custom size</source>
        <translation>Eigene Größe</translation>
    </message>
    <message>
        <source>%1 (%2 x %3 mm)</source>
        <translation>%1 (%2 × %3 mm)</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
</context>
<context>
    <name>SheetPrint</name>
    <message>
        <source>Print Sheet</source>
        <translation>Bogen drucken</translation>
    </message>
    <message>
        <source>Could not print the sheet: %1</source>
        <translation>Der Bogen konnte nicht gedruckt werden: %1</translation>
    </message>
    <message>
        <source>Rollograph sheet</source>
        <translation>Rollograph-Bogen</translation>
    </message>
    <message>
        <source>the printer could not start printing</source>
        <translation>der Drucker konnte den Druck nicht beginnen</translation>
    </message>
    <message>
        <source>the printer could not finish the page</source>
        <translation>der Drucker konnte die Seite nicht abschließen</translation>
    </message>
    <message>
        <source>Some figures of the sheet are still being replayed; print once they are drawn.</source>
        <translation>Einige Figuren des Bogens werden noch nachgespielt; drucken Sie, sobald sie gezeichnet sind.</translation>
    </message>
    <message>
        <source>the figure of &quot;%1&quot; could not be replayed: %2</source>
        <translation>die Figur von „%1“ konnte nicht nachgespielt werden: %2</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Drawing the sheet…</source>
        <translation>Der Bogen wird gezeichnet …</translation>
    </message>
</context>
<context>
    <name>SheetStatistics</name>
    <message>
        <source>Sheet Statistics</source>
        <translation>Bogenstatistik</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Stift</translation>
    </message>
    <message>
        <source>Ink (mm)</source>
        <translation>Tinte (mm)</translation>
    </message>
    <message>
        <source>Travel (mm)</source>
        <translation>Leerweg (mm)</translation>
    </message>
    <message>
        <source>Pen-downs</source>
        <translation>Absenkungen</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Travel in the sheet&apos;s own order: %1 mm; ordered, %2 mm: </source>
        <translation>Leerweg in der Reihenfolge des Bogens: %1 mm; geordnet %2 mm: </translation>
    </message>
    <message>
        <source>%1 mm saved (%2 %).</source>
        <translation>%1 mm gespart (%2 %).</translation>
    </message>
    <message>
        <source>nothing saved.</source>
        <translation>nichts gespart.</translation>
    </message>
    <message>
        <source>Measured at a tolerance of %1 mm and %2 mm/s.</source>
        <translation>Gemessen bei einer Toleranz von %1 mm und %2 mm/s.</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>The sheet is still being measured. Ask again once it is done.</source>
        <translation>Der Bogen wird noch vermessen. Fragen Sie erneut, sobald das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Could not measure the sheet: %1</source>
        <translation>Der Bogen konnte nicht vermessen werden: %1</translation>
    </message>
    <message>
        <source>Measuring the sheet…</source>
        <translation>Der Bogen wird vermessen …</translation>
    </message>
</context>
<context>
    <name>TControl_Panel</name>
    <message>
        <source>Open Figure</source>
        <translation>Figur öffnen</translation>
    </message>
    <message>
        <source>Reopen Last Figure</source>
        <translation>Letzte Figur wieder öffnen</translation>
    </message>
    <message>
        <source>Replaying the figure…</source>
        <translation>Die Figur wird nachgespielt …</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Undoing…</source>
        <translation>Wird rückgängig gemacht …</translation>
    </message>
    <message>
        <source>Redoing…</source>
        <translation>Wird wiederholt …</translation>
    </message>
    <message>
        <source>Circle 1 rolls inside or outside</source>
        <translation>Kreis 1 rollt innen oder außen</translation>
    </message>
    <message>
        <source>Click to roll circle 1 outside or inside the course</source>
        <translation>Klicken, um Kreis 1 außen oder innen an der Bahn abrollen zu lassen</translation>
    </message>
    <message>
        <source>Circle 2 rolls inside or outside</source>
        <translation>Kreis 2 rollt innen oder außen</translation>
    </message>
    <message>
        <source>Click to roll circle 2 outside or inside circle 1</source>
        <translation>Klicken, um Kreis 2 außen oder innen an Kreis 1 abrollen zu lassen</translation>
    </message>
    <message>
        <source>Circle 1 turning direction</source>
        <translation>Drehrichtung von Kreis 1</translation>
    </message>
    <message>
        <source>Click to switch the turning direction of circle 1 (+ or -)</source>
        <translation>Klicken, um die Drehrichtung von Kreis 1 umzuschalten (+ oder -)</translation>
    </message>
    <message>
        <source>Circle 2 turning direction</source>
        <translation>Drehrichtung von Kreis 2</translation>
    </message>
    <message>
        <source>Click to switch the turning direction of circle 2 (+ or -)</source>
        <translation>Klicken, um die Drehrichtung von Kreis 2 umzuschalten (+ oder -)</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>Animation Speed</source>
        <translation>Animationsgeschwindigkeit</translation>
    </message>
</context>
<context>
    <name>TDraw2D</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>WindowActions</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Nothing to undo yet</source>
        <translation>Noch nichts rückgängig zu machen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Nothing undone to redo</source>
        <translation>Nichts rückgängig Gemachtes zu wiederholen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>No animation is running: Start runs one</source>
        <translation>Es läuft keine Animation: Start startet eine</translation>
    </message>
    <message>
        <source>Save Picture…</source>
        <translation>Bild speichern …</translation>
    </message>
    <message>
        <source>Save Animation…</source>
        <translation>Animation speichern …</translation>
    </message>
    <message>
        <source>Copy Picture</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>Paste Figure</source>
        <translation>Figur einfügen</translation>
    </message>
    <message>
        <source>Open Figure…</source>
        <translation>Figur öffnen …</translation>
    </message>
    <message>
        <source>Reopen Last Figure</source>
        <translation>Letzte Figur wieder öffnen</translation>
    </message>
    <message>
        <source>No figure kept from an earlier run</source>
        <translation>Keine Figur aus einem früheren Lauf aufbewahrt</translation>
    </message>
    <message>
        <source>Page Setup…</source>
        <translation>Seite einrichten …</translation>
    </message>
    <message>
        <source>Print Preview…</source>
        <translation>Druckvorschau …</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken …</translation>
    </message>
    <message>
        <source>Figure Statistics…</source>
        <translation>Figurstatistik …</translation>
    </message>
    <message>
        <source>Add to Sheet</source>
        <translation>Zum Bogen hinzufügen</translation>
    </message>
    <message>
        <source>Show Sheet</source>
        <translation>Bogen anzeigen</translation>
    </message>
    <message>
        <source>Turns to Close the Figure</source>
        <translation>Umläufe bis zum Schließen der Figur</translation>
    </message>
    <message>
        <source>Show Control Panel</source>
        <translation>Bedienfeld anzeigen</translation>
    </message>
    <message>
        <source>The control panel is on screen</source>
        <translation>Das Bedienfeld ist bereits sichtbar</translation>
    </message>
    <message>
        <source>About Rollograph</source>
        <translation>Über Rollograph</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Circle 1 Rolls Inside</source>
        <translation>Kreis 1 rollt innen</translation>
    </message>
    <message>
        <source>Circle 2 Rolls Inside</source>
        <translation>Kreis 2 rollt innen</translation>
    </message>
    <message>
        <source>Circle 1 Turns +</source>
        <translation>Kreis 1 dreht +</translation>
    </message>
    <message>
        <source>Circle 2 Turns +</source>
        <translation>Kreis 2 dreht +</translation>
    </message>
    <message>
        <source>Rollograph Help</source>
        <translation>Rollograph-Hilfe</translation>
    </message>
    <message>
        <source>Variations…</source>
        <translation>Variationen …</translation>
    </message>
    <message>
        <source>Examples…</source>
        <translation>Beispiele …</translation>
    </message>
</context>
<context>
    <name>rollograph::app::FigureThumbnails</name>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
</context>
<context>
    <name>rollograph::app::GalleryShell</name>
    <message>
        <source>Open Example</source>
        <translation>Beispiel öffnen</translation>
    </message>
    <message>
        <source>Add Example</source>
        <translation>Beispiel hinzufügen</translation>
    </message>
</context>
<context>
    <name>rollograph::app::GalleryWindow</name>
    <message>
        <source>Examples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>&amp;Open on Plane</source>
        <translation>Auf der Zeichenfläche ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Add to Sheet</source>
        <translation>Zum &amp;Bogen hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Cannot draw this example: %1</source>
        <translation>Dieses Beispiel kann nicht gezeichnet werden: %1</translation>
    </message>
    <message>
        <source>Reading the examples…</source>
        <translation>Die Beispiele werden gelesen …</translation>
    </message>
    <message>
        <source>No examples found.</source>
        <translation>Keine Beispiele gefunden.</translation>
    </message>
    <message numerus="yes">
        <source>%n example(s)</source>
        <translation>
            <numerusform>%n Beispiel</numerusform>
            <numerusform>%n Beispiele</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n of them still drawing…</source>
        <translation>
            <numerusform>, %n davon wird noch gezeichnet …</numerusform>
            <numerusform>, %n davon werden noch gezeichnet …</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>rollograph::app::HelpWindow</name>
    <message>
        <source>Rollograph Help</source>
        <translation>Rollograph-Hilfe</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>Find in this section</source>
        <translation>In diesem Abschnitt suchen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>The manual is not installed: its folder (share/doc/rollograph/manual) was not found beside the program.</source>
        <translation>Das Handbuch ist nicht installiert: Sein Ordner (share/doc/rollograph/manual) wurde neben dem Programm nicht gefunden.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
</context>
<context>
    <name>rollograph::app::PageSetupDialog</name>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papier:</translation>
    </message>
    <message>
        <source>Paper width</source>
        <translation>Papierbreite</translation>
    </message>
    <message>
        <source>Paper height</source>
        <translation>Papierhöhe</translation>
    </message>
    <message>
        <source>Custom &amp;size:</source>
        <translation>&amp;Eigene Größe:</translation>
    </message>
    <message>
        <source>&amp;Landscape</source>
        <translation>&amp;Querformat</translation>
    </message>
    <message>
        <source>The drawn width of the plane&apos;s 500 pixels</source>
        <translation>Die gezeichnete Breite der 500 Pixel der Zeichenfläche</translation>
    </message>
    <message>
        <source>&amp;Figure width:</source>
        <translation>&amp;Figurbreite:</translation>
    </message>
    <message>
        <source>&amp;Margin:</source>
        <translation>&amp;Rand:</translation>
    </message>
    <message>
        <source>The trace&apos;s stroke width</source>
        <translation>Die Strichbreite der Spur</translation>
    </message>
    <message>
        <source>P&amp;en width:</source>
        <translation>S&amp;tiftbreite:</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Each format&apos;s own: all in SVG, PDF and print; the trace in HP-GL and G-code</source>
        <translation>Je nach Format: alle in SVG, PDF und Druck; die Spur in HP-GL und G-Code</translation>
    </message>
    <message>
        <source>HP-GL and G-code: how far a simplified path may stray</source>
        <translation>HP-GL und G-Code: wie weit ein vereinfachter Pfad abweichen darf</translation>
    </message>
    <message>
        <source>&amp;Tolerance:</source>
        <translation>T&amp;oleranz:</translation>
    </message>
    <message>
        <source>The plotting speed of the figure&apos;s statistics</source>
        <translation>Die Plotgeschwindigkeit für die Statistik der Figur</translation>
    </message>
    <message>
        <source>Plotting spee&amp;d:</source>
        <translation>Plotgeschwin&amp;digkeit:</translation>
    </message>
    <message>
        <source>The default profile</source>
        <translation>Das Standardprofil</translation>
    </message>
    <message>
        <source>G-code profile file</source>
        <translation>G-Code-Profildatei</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>Durch&amp;suchen …</translation>
    </message>
    <message>
        <source>&amp;G-code profile:</source>
        <translation>&amp;G-Code-Profil:</translation>
    </message>
    <message>
        <source>G-code Profile</source>
        <translation>G-Code-Profil</translation>
    </message>
    <message>
        <source>G-code profiles (*.txt *.profile *.cfg);;All files (*)</source>
        <translation>G-Code-Profile (*.txt *.profile *.cfg);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>no layer is ticked: tick one at least, or each format&apos;s own</source>
        <translation>keine Ebene ist angekreuzt: Kreuzen Sie mindestens eine an oder „Je nach Format“</translation>
    </message>
    <message>
        <source>The page setup is used until the program ends, but it could not be remembered: %1</source>
        <translation>Die Seiteneinrichtung gilt bis zum Programmende, konnte aber nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Reading the G-code profile…</source>
        <translation>Das G-Code-Profil wird gelesen …</translation>
    </message>
</context>
<context>
    <name>rollograph::app::ReplayTask</name>
    <message>
        <source>the replay failed</source>
        <translation>das Nachspielen ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1
Counting the frames: %2</source>
        <translation>%1
Bilder werden gezählt: %2</translation>
    </message>
    <message>
        <source>%1
%2 frames replayed</source>
        <translation>%1
%2 Bilder nachgespielt</translation>
    </message>
    <message>
        <source>%1
%2 of %3 frames counted</source>
        <translation>%1
%2 von %3 Bildern gezählt</translation>
    </message>
    <message>
        <source>%1
%2 of %3 frames replayed</source>
        <translation>%1
%2 von %3 Bildern nachgespielt</translation>
    </message>
    <message>
        <source>%1
%2 of at least %3 frames replayed</source>
        <translation>%1
%2 von mindestens %3 Bildern nachgespielt</translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetDocument</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Bogen</translation>
    </message>
    <message>
        <source>Save changes to the sheet &quot;%1&quot;?</source>
        <translation>Änderungen am Bogen „%1“ speichern?</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still being saved. Try again once it is done.</source>
        <translation>„%1“ wird noch gespeichert. Versuchen Sie es erneut, sobald das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still being opened. Try again once it is done.</source>
        <translation>„%1“ wird noch geöffnet. Versuchen Sie es erneut, sobald das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>New Sheet</source>
        <translation>Neuer Bogen</translation>
    </message>
    <message>
        <source>Could not save &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The recent sheets will be forgotten when the program ends: %1</source>
        <translation>Die zuletzt geöffneten Bögen werden beim Beenden des Programms vergessen: %1</translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetFigures</name>
    <message>
        <source>not enough memory to replay it</source>
        <translation>nicht genug Speicher, um sie nachzuspielen</translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetItemsPanel</name>
    <message>
        <source>&amp;Items (topmost first):</source>
        <translation>&amp;Elemente (oberstes zuerst):</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>Other…</source>
        <translation>Andere …</translation>
    </message>
    <message>
        <source>Pen &amp;colour:</source>
        <translation>Stift&amp;farbe:</translation>
    </message>
    <message>
        <source>The gradient&apos;s colours along the trace, joined by &apos;-&apos;: red-blue, black-#ff8800-navy</source>
        <translation>Die Farben des Verlaufs entlang der Spur, mit &apos;-&apos; verbunden: red-blue, black-#ff8800-navy</translation>
    </message>
    <message>
        <source>&amp;Gradient:</source>
        <translation>&amp;Verlauf:</translation>
    </message>
    <message>
        <source>Pen &amp;width:</source>
        <translation>St&amp;iftbreite:</translation>
    </message>
    <message>
        <source>&amp;Opacity:</source>
        <translation>&amp;Deckkraft:</translation>
    </message>
    <message>
        <source>&amp;Trace</source>
        <translation>&amp;Spur</translation>
    </message>
    <message>
        <source>C&amp;ourse</source>
        <translation>&amp;Bahn</translation>
    </message>
    <message>
        <source>Ci&amp;rcles</source>
        <translation>&amp;Kreise</translation>
    </message>
    <message>
        <source>&amp;X:</source>
        <translation>&amp;X:</translation>
    </message>
    <message>
        <source>&amp;Y:</source>
        <translation>&amp;Y:</translation>
    </message>
    <message>
        <source>Ro&amp;tation:</source>
        <translation>Dre&amp;hung:</translation>
    </message>
    <message>
        <source>Wi&amp;dth:</source>
        <translation>Brei&amp;te:</translation>
    </message>
    <message>
        <source>&amp;Visible</source>
        <translation>Sichtb&amp;ar</translation>
    </message>
    <message>
        <source>Rename Item</source>
        <translation>Element umbenennen</translation>
    </message>
    <message>
        <source>Pen Colour</source>
        <translation>Stiftfarbe</translation>
    </message>
    <message>
        <source>The gradient takes 1 to 16 colours, palette names or #rrggbb, joined by &apos;-&apos;.</source>
        <translation>Der Verlauf nimmt 1 bis 16 Farben, Palettennamen oder #rrggbb, mit &apos;-&apos; verbunden.</translation>
    </message>
    <message>
        <source>Pen Gradient</source>
        <translation>Stiftverlauf</translation>
    </message>
    <message>
        <source>Pen Width</source>
        <translation>Stiftbreite</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Stiftdeckkraft</translation>
    </message>
    <message>
        <source>Parts Drawn</source>
        <translation>Gezeichnete Teile</translation>
    </message>
    <message>
        <source>Move Item</source>
        <translation>Element verschieben</translation>
    </message>
    <message>
        <source>Rotate Item</source>
        <translation>Element drehen</translation>
    </message>
    <message>
        <source>Resize Item</source>
        <translation>Elementgröße ändern</translation>
    </message>
    <message>
        <source>Show Item</source>
        <translation>Element einblenden</translation>
    </message>
    <message>
        <source>Hide Item</source>
        <translation>Element ausblenden</translation>
    </message>
    <message>
        <source>Replaying its figure…</source>
        <translation>Seine Figur wird nachgespielt …</translation>
    </message>
    <message>
        <source> (Other…)</source>
        <translation> (Andere …)</translation>
    </message>
    <message>
        <source>Reorder Items</source>
        <translation>Elemente umordnen</translation>
    </message>
    <message>
        <source>Parts:</source>
        <translation>Teile:</translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetPageDialog</name>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papier:</translation>
    </message>
    <message>
        <source>Paper width</source>
        <translation>Papierbreite</translation>
    </message>
    <message>
        <source>Paper height</source>
        <translation>Papierhöhe</translation>
    </message>
    <message>
        <source>Custom &amp;size:</source>
        <translation>&amp;Eigene Größe:</translation>
    </message>
    <message>
        <source>P&amp;ortrait</source>
        <translation>&amp;Hochformat</translation>
    </message>
    <message>
        <source>&amp;Landscape</source>
        <translation>&amp;Querformat</translation>
    </message>
    <message>
        <source>Margin</source>
        <translation>Rand</translation>
    </message>
    <message>
        <source>Kept clear on every side when items are fitted or centred</source>
        <translation>Wird auf jeder Seite frei gehalten, wenn Elemente eingepasst oder zentriert werden</translation>
    </message>
    <message>
        <source>&amp;Margin:</source>
        <translation>&amp;Rand:</translation>
    </message>
    <message>
        <source>%1 x %2 mm, %3 x %4 mm inside the margin</source>
        <translation>%1 × %2 mm, %3 × %4 mm innerhalb des Rands</translation>
    </message>
    <message>
        <source>Orientation:</source>
        <translation>Ausrichtung:</translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetView</name>
    <message>
        <source>Rotate Item</source>
        <translation>Element drehen</translation>
    </message>
    <message>
        <source>Resize Item</source>
        <translation>Elementgröße ändern</translation>
    </message>
    <message>
        <source>Move Items</source>
        <translation>Elemente verschieben</translation>
    </message>
    <message>
        <source>Move Item</source>
        <translation>Element verschieben</translation>
    </message>
    <message>
        <source>Nudge Items</source>
        <translation>Elemente schieben</translation>
    </message>
    <message>
        <source>Nudge Item</source>
        <translation>Element schieben</translation>
    </message>
</context>
<context>
    <name>rollograph::app::SheetWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen …</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter …</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportieren …</translation>
    </message>
    <message>
        <source>Page Set&amp;up…</source>
        <translation>Seite ein&amp;richten …</translation>
    </message>
    <message>
        <source>Print Pre&amp;view…</source>
        <translation>Druck&amp;vorschau …</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drucken …</translation>
    </message>
    <message>
        <source>Sheet S&amp;tatistics…</source>
        <translation>Bogens&amp;tatistik …</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Add &amp;Plane&apos;s Figure</source>
        <translation>&amp;Figur der Zeichenfläche hinzufügen</translation>
    </message>
    <message>
        <source>D&amp;uplicate</source>
        <translation>D&amp;uplizieren</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete Items</source>
        <translation>Elemente löschen</translation>
    </message>
    <message>
        <source>Delete Item</source>
        <translation>Element löschen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Fit Page</source>
        <translation>Ganze &amp;Seite</translation>
    </message>
    <message>
        <source>&amp;Actual Size (100 %)</source>
        <translation>&amp;Originalgröße (100 %)</translation>
    </message>
    <message>
        <source>&amp;Item</source>
        <translation>&amp;Element</translation>
    </message>
    <message>
        <source>&amp;Align</source>
        <translation>&amp;Ausrichten</translation>
    </message>
    <message>
        <source>Centre &amp;Horizontally</source>
        <translation>&amp;Waagerecht zentrieren</translation>
    </message>
    <message>
        <source>Centre Horizontally</source>
        <translation>Waagerecht zentrieren</translation>
    </message>
    <message>
        <source>Centre &amp;Vertically</source>
        <translation>&amp;Senkrecht zentrieren</translation>
    </message>
    <message>
        <source>Centre Vertically</source>
        <translation>Senkrecht zentrieren</translation>
    </message>
    <message>
        <source>Centre on &amp;Page</source>
        <translation>Auf der Seite &amp;zentrieren</translation>
    </message>
    <message>
        <source>Centre on Page</source>
        <translation>Auf der Seite zentrieren</translation>
    </message>
    <message>
        <source>&amp;Distribute</source>
        <translation>&amp;Verteilen</translation>
    </message>
    <message>
        <source>&amp;Horizontally</source>
        <translation>&amp;Waagerecht</translation>
    </message>
    <message>
        <source>Distribute Horizontally</source>
        <translation>Waagerecht verteilen</translation>
    </message>
    <message>
        <source>&amp;Vertically</source>
        <translation>&amp;Senkrecht</translation>
    </message>
    <message>
        <source>Distribute Vertically</source>
        <translation>Senkrecht verteilen</translation>
    </message>
    <message>
        <source>&amp;Rosette…</source>
        <translation>&amp;Rosette …</translation>
    </message>
    <message>
        <source>Bring to &amp;Front</source>
        <translation>In den V&amp;ordergrund</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>In den Vordergrund</translation>
    </message>
    <message>
        <source>Send to &amp;Back</source>
        <translation>In den &amp;Hintergrund</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>In den Hintergrund</translation>
    </message>
    <message>
        <source>&amp;Edit in Panel</source>
        <translation>Im Bedienfeld &amp;bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Update Item from Plane</source>
        <translation>Element aus der Zeichenfläche a&amp;ktualisieren</translation>
    </message>
    <message>
        <source>Fi&amp;gure</source>
        <translation>&amp;Figur</translation>
    </message>
    <message>
        <source>&amp;Setting</source>
        <translation>&amp;Setting</translation>
    </message>
    <message>
        <source>S&amp;tart</source>
        <translation>S&amp;tart</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Bogen</translation>
    </message>
    <message>
        <source>Add Plane&apos;s Figure</source>
        <translation>Figur der Zeichenfläche hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Fit Page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Sheet — %1[*]</source>
        <translation>Bogen — %1[*]</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n Element</numerusform>
            <numerusform>%n Elemente</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n being replayed</source>
        <translation>
            <numerusform>, %n wird nachgespielt</numerusform>
            <numerusform>, %n werden nachgespielt</numerusform>
        </translation>
    </message>
    <message>
        <source> — its figure failed: </source>
        <translation> — seine Figur ist fehlgeschlagen: </translation>
    </message>
    <message numerus="yes">
        <source> — %n selected</source>
        <translation>
            <numerusform> — %n ausgewählt</numerusform>
            <numerusform> — %n ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>The plane holds no figure to add: draw one (Setting, Start) or open one first.</source>
        <translation>Die Zeichenfläche enthält keine Figur zum Hinzufügen: Zeichnen Sie zuerst eine (Setting, Start) oder öffnen Sie eine.</translation>
    </message>
    <message>
        <source>Rosette</source>
        <translation>Rosette</translation>
    </message>
    <message>
        <source>Copies about the page&apos;s centre, the item included:</source>
        <translation>Kopien um die Seitenmitte, das Element eingeschlossen:</translation>
    </message>
    <message>
        <source>Rosette of %1</source>
        <translation>Rosette aus %1</translation>
    </message>
    <message>
        <source>Edit in Panel</source>
        <translation>Im Bedienfeld bearbeiten</translation>
    </message>
    <message>
        <source>Update Item from Plane</source>
        <translation>Element aus der Zeichenfläche aktualisieren</translation>
    </message>
    <message>
        <source>The plane holds no figure to take.</source>
        <translation>Die Zeichenfläche enthält keine Figur zum Übernehmen.</translation>
    </message>
</context>
<context>
    <name>rollograph::app::VariationsWindow</name>
    <message>
        <source>Variations</source>
        <translation>Variationen</translation>
    </message>
    <message>
        <source>&amp;Make Grid</source>
        <translation>Raster &amp;erstellen</translation>
    </message>
    <message>
        <source>step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>&amp;Across:</source>
        <translation>&amp;Waagerecht:</translation>
    </message>
    <message>
        <source>&amp;Down:</source>
        <translation>&amp;Senkrecht:</translation>
    </message>
    <message>
        <source>&amp;Grid:</source>
        <translation>&amp;Raster:</translation>
    </message>
    <message>
        <source>Add &amp;Row to Sheet</source>
        <translation>&amp;Zeile zum Bogen hinzufügen</translation>
    </message>
    <message>
        <source>Add A&amp;ll to Sheet</source>
        <translation>&amp;Alle zum Bogen hinzufügen</translation>
    </message>
    <message>
        <source>No grid: %1.</source>
        <translation>Kein Raster: %1.</translation>
    </message>
    <message>
        <source>Add Variations Row</source>
        <translation>Variationszeile hinzufügen</translation>
    </message>
    <message>
        <source>Add Variations</source>
        <translation>Variationen hinzufügen</translation>
    </message>
    <message>
        <source>The sheet cannot take these figures: it would hold more items or more drawing than a sheet may.</source>
        <translation>Der Bogen kann diese Figuren nicht aufnehmen: Er hätte mehr Elemente oder mehr Zeichnung, als ein Bogen haben darf.</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keines)</translation>
    </message>
</context>
</TS>
