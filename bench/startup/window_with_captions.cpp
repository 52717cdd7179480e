// The bare window with the program's fonts again, now also showing every caption the program shows
// at start, each as a plain label in its face, height and weight and at its place: the least that
// any window drawing those texts pays for shaping and drawing them, with none of the program's
// controls, pictures or see-through mask. The captions are read from the program's layout file.

#include "installer/payload.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

namespace {

struct Caption {
    QRect box;
    QFont font;
    QString text;
};

// The visible controls of the layout that carry a caption, with the font each names.
QList<Caption> CaptionsOf(QXmlStreamReader& Layout)
{
    QList<Caption> captions;
    Caption current;
    bool visible = true;
    int depth = 0;
    while (!Layout.atEnd()) {
        Layout.readNext();
        if (Layout.isStartElement() && Layout.name() == u"widget") {
            if (++depth == 2) {
                current = {};
                visible = true;
            }
        } else if (Layout.isEndElement() && Layout.name() == u"widget") {
            if (depth-- == 2 && visible && !current.text.isEmpty())
                captions.append(current);
        } else if (Layout.isStartElement() && Layout.name() == u"property" && depth == 2) {
            const QString property = Layout.attributes().value(QLatin1String("name")).toString();
            if (property == u"geometry") {
                int values[4] = {};
                Layout.readNextStartElement();
                for (int& value : values) {
                    Layout.readNextStartElement();
                    value = Layout.readElementText().toInt();
                }
                current.box = QRect(values[0], values[1], values[2], values[3]);
            } else if (property == u"font") {
                Layout.readNextStartElement();
                while (Layout.readNextStartElement()) {
                    const QString text = Layout.readElementText();
                    if (Layout.name() == u"family")
                        current.font.setFamilies({navak::FaceToDraw(text)});
                    else if (Layout.name() == u"bold")
                        current.font.setBold(text == u"true");
                    else if (Layout.name() == u"underline")
                        current.font.setUnderline(text == u"true");
                }
            } else if (property == u"FontHeight") {
                Layout.readNextStartElement();
                current.font.setPixelSize(std::abs(Layout.readElementText().toInt()));
            } else if (property == u"Caption" || property == u"text") {
                Layout.readNextStartElement();
                current.text = Layout.readElementText();
            } else if (property == u"visible") {
                Layout.readNextStartElement();
                visible = Layout.readElementText() == u"true";
            }
        }
    }
    return captions;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    navak::RegisterPayloadFonts();
    QFile file(QStringLiteral(NAVAK_LAYOUT_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "window_with_captions: cannot read %s\n", NAVAK_LAYOUT_FILE);
        return 1;
    }
    QXmlStreamReader layout(&file);
    QWidget window;
    window.resize(473, 259);
    for (const Caption& caption : CaptionsOf(layout)) {
        auto* label = new QLabel(caption.text, &window);
        label->setFont(caption.font);
        label->setGeometry(caption.box);
    }
    window.show();
    return application.exec();
}
