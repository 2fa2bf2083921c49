// Builds the banner into the program: a C++ source with the picture's size,
// its colour table and one byte per pixel, so that the program shows it
// without decoding anything at start-up.
//
//   bannerpicture <picture of at most 256 colours> <out.cpp>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: bannerpicture <picture> <out.cpp>\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull() || picture.format() != QImage::Format_Indexed8) {
        fprintf(stderr, "bannerpicture: %s is no picture of at most 256 colours\n", argv[1]);
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fprintf(stderr, "bannerpicture: cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by tools/bannerpicture.cpp from " << QString::fromLocal8Bit(argv[1]) << "; do not edit.\n"
        << "#include \"app/bannerpicture.h\"\n\n"
        << "namespace velmora::bannerpicture {\n\n"
        << "const int kWidth = " << picture.width() << ";\n"
        << "const int kHeight = " << picture.height() << ";\n"
        << "const int kColourCount = " << picture.colorCount() << ";\n"
        << "const unsigned int kColours[256] = {";
    for (int i = 0; i < picture.colorCount(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << "0x" << QString::number(picture.color(i), 16) << "u,";
    out << "\n};\n"
        << "// Row after row, one colour number per pixel.\n"
        << "const unsigned char kPixels[] =";
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *line = picture.constScanLine(y);
        out << "\n    \"";
        for (int x = 0; x < picture.width(); ++x)
            out << "\\x" << QString::number(line[x], 16).rightJustified(2, QLatin1Char('0'));
        out << "\"";
    }
    out << ";\n\n} // namespace velmora::bannerpicture\n";
    return out.status() == QTextStream::Ok && file.flush() ? 0 : 1;
}
