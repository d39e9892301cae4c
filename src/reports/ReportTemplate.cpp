/*
 * Looks up a template's bands and objects by kind or name, and builds objects for the templates'
 * tables. Each builder returns a fresh Object, or a changed copy of the one passed in, so they
 * nest, as in growing(placed(text(...), Place::RightEdge)).
 */
#include "reports/ReportTemplate.h"

#include "platform/core/Errors.h"

namespace Report {

const Band* Template::band(BandKind kind) const {
    // When a template has several bands of the kind, the first in print order is returned.
    for (const Band& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

Object* Template::object(const QString& objectName) {
    // The search is written once, in the const overload; *this is not const here, so the object
    // found may be changed.
    return const_cast<Object*>(std::as_const(*this).object(objectName));
}

const Object* Template::object(const QString& objectName) const {
    for (const Band& b : bands) {
        for (const Object& o : b.objects) {
            // Names are compared across all bands in order, so with a repeated name the first
            // object wins.
            if (o.name == objectName)
                return &o;
        }
    }
    return nullptr;
}

void Template::setText(const QString& objectName, const QString& value) {
    Object* o = object(objectName);
    if (!o)
        throw BrolaviError(QStringLiteral("O relatório %1 não tem o objeto %2").arg(name, objectName));
    o->text = value;
    // Marked literal so that brackets in the value are printed rather than read as expressions.
    o->literal = true;
}

Object text(const QString& name, const QString& value, QRectF rect, TextStyle style, Qt::Alignment align) {
    Object o;
    o.name = name;
    o.text = value;
    o.rect = rect;
    o.style = style;
    o.align = align;
    return o;
}

Object picture(const QString& name, const QString& resource, QRectF rect) {
    Object o;
    o.kind = Object::Kind::Picture;
    o.name = name;
    o.text = resource;
    o.rect = rect;
    return o;
}

Object picture(const QString& name, const QImage& image, QRectF rect) {
    Object o = picture(name, QString(), rect);
    o.image = image;
    return o;
}

Object line(const QString& name, QRectF rect, bool dashed) {
    Object o;
    o.kind = Object::Kind::Line;
    o.name = name;
    o.rect = rect;
    o.dashed = dashed;
    return o;
}

Object placed(Object object, Place place, const QString& leftOf) {
    object.place = place;
    object.leftOf = leftOf;
    return object;
}

Object growing(Object object) {
    object.grows = true;
    return object;
}

Object shrinking(Object object) {
    object.shrinks = true;
    return object;
}

} // namespace Report
