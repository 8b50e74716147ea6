/*
 * Supplies the starting page: an HTML skeleton with a title and a pair of comment markers inside
 * the body, every line ended with CR LF.
 */
#include "app/default_page.h"

namespace mh
{

QString defaultPage()
{
    return QStringLiteral("<HTML>\r\n"
                          "   <HEAD>\r\n"
                          "      <TITLE>無題HTML文章</TITLE>\r\n"
                          "   </HEAD>\r\n"
                          "<BODY>\r\n"
                          "<!--ここから-->\r\n"
                          "<!--ここまで-->\r\n"
                          "</BODY>\r\n"
                          "</HTML>\r\n");
}

} // namespace mh
