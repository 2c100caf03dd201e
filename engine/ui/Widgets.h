// The widget kinds of engine/ui in one include: Widget (the base, touches and clone), Layout,
// Button, ImageView, Text, TextBMFont, LoadingBar, ScrollView, ListView, PageView.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
