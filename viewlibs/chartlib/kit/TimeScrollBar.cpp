#include "viewlibs/chartlib/kit/TimeScrollBar.h"

#include <QScrollBar>

void SetUpTimeScrollBar(QScrollBar& bar, TimeScrolling scrolling) {
  bar.setObjectName("scroll");
  bar.hide();
  // Every step of a drag is an action, so that the chart follows the box while it moves.
  bar.setTracking(true);
  QObject::connect(&bar, &QScrollBar::actionTriggered, &bar, [&bar, scrolling = std::move(scrolling)](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        scrolling.scroll(1);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        scrolling.scroll(-1);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        scrolling.scroll(scrolling.window());
        break;
      case QAbstractSlider::SliderPageStepSub:
        scrolling.scroll(-scrolling.window());
        break;
      case QAbstractSlider::SliderMove:
      case QAbstractSlider::SliderToMinimum:
      case QAbstractSlider::SliderToMaximum:
        // The slider already stands where the action puts it: the window follows the box.
        scrolling.scroll(bar.sliderPosition() - scrolling.position());
        break;
      default:
        break;
    }
    // The box shows the window's end, whatever the slider made of the action.
    bar.setSliderPosition(scrolling.position());
  });
}
