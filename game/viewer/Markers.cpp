/*
 * Points a new marker set at the viewers' shared GS renderer.
 */
#include "game/viewer/Markers.h"

#include "game/viewer/BaseViewer.h"

Markers::Markers() : m_renderer(&BaseViewer::s_rendGS), m_color(0x80FFFFFF) {}
