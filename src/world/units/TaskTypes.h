#ifndef VORRAK_UNITS_TASKTYPES_H
#define VORRAK_UNITS_TASKTYPES_H

#include "units/UnitTaskData.h"

namespace vorrak {

/// A task type number together with the payload class its tasks travel in. It converts to the
/// number wherever an int is taken (registration, case labels, task constructors).
template <typename P>
struct TaskType {
  int value;
  constexpr operator int() const { return value; }
};

/// The task as the class its type travels in; null when the task has another type or another
/// class, in which case the handler ignores it.
template <typename P>
const P* taskAs(const TaskData& task, TaskType<P> type) {
  return task.getType() == type.value ? dynamic_cast<const P*>(&task) : nullptr;
}

// Every task type, the one table the game shares. An id is the same request on every object,
// though most are only sent to units. A type that travels in several classes, or in a class
// declared with its sender elsewhere, is typed by the base and names its classes.
// Handlers run in ascending component id; a unit's components have id 0, CalculateSightRange,
// InteractionRange and HandleNewMapSelection 1, AirplaneAnimation 2.

/// The unit factory has attached every component to a new unit. Heard by CalculateSightRange, HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNIT_SPAWNED{1};
/// The unit factory removes the unit. Heard by CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_UNIT_REMOVED{2};
/// The next player begins; sent by TurnHandler to every registered object. Heard by CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_TURN_CHANGED{3};
/// The unit builds its save state; components append their child chunks. Heard by AbilityComponent, AirplaneComponent,
/// EmpathyComponent, UnitInfluenceComponent.
constexpr TaskType<UnitStorageTaskData> OBJECT_TASK_SAVE{4};
/// The unit applies a save state; components read their child chunks. Heard by AbilityComponent, AirplaneComponent,
/// BaseVisualComponent, EmpathyComponent, UnitInfluenceComponent.
constexpr TaskType<UnitStorageTaskData> OBJECT_TASK_LOAD{5};
/// A tap: TaskData, or CustomValueTaskData<bool> (true: a finger lifted without moving). To the map a and b are the
/// point as floats; to a unit b not 0 is a silent selection (the int -1, or the bits of -1.0f from
/// MapControlComponent). Heard by MapControlComponent, UnitSelection.
constexpr TaskType<TaskData> OBJECT_TASK_TAP{6};
/// a and b: the touch point as floats. Sent by TouchTimer to the map; heard by MapControlComponent.
constexpr TaskType<TaskData> OBJECT_TASK_LONG_PRESS{7};
/// a and b: the touch point as floats; goes nowhere.
constexpr TaskType<TaskData> OBJECT_TASK_RELEASE{8};
/// a column, b row: the selected unit acts on a tile. Heard by UnitSelection.
constexpr TaskType<TaskData> OBJECT_TASK_SELECT_TILE{9};
/// a and b: the touch point as floats. Heard by MapControlComponent.
constexpr TaskType<TaskData> OBJECT_TASK_TOUCH_BEGAN{10};
/// a and b: the touch point as floats.
constexpr TaskType<TaskData> OBJECT_TASK_TOUCH_MOVED{12};
/// A drag ended.
constexpr TaskType<TaskData> OBJECT_TASK_DRAG_STOPPED{13};
/// Zoom the map (scale 1 resets). Heard by MapControlComponent.
constexpr TaskType<ZoomTaskData> OBJECT_TASK_ZOOM{14};
/// Scroll the map. Heard by MapControlComponent.
constexpr TaskType<DragTaskData> OBJECT_TASK_DRAG{15};
/// Heard by MapControlComponent.
constexpr TaskType<TaskData> OBJECT_TASK_GESTURE_ENDED{16};
/// The unit died: TaskData, or CombatTaskData (source the killer, target the unit). Heard by AbilityComponent,
/// AirplaneAnimation, CalculateSightRange, DeathSound, HUDComponent, UnitDeath, UnitPortrait.
constexpr TaskType<TaskData> OBJECT_TASK_UNIT_DIED{18};
/// Heard by CalculateSightRange, HUDComponent, UnitPortrait.
constexpr TaskType<TaskData> OBJECT_TASK_UNIT_REVIVED{19};
/// The unit's numbers changed. Heard by AirplaneComponent, HUDComponent, UnitPortrait.
constexpr TaskType<TaskData> OBJECT_TASK_VALUES_CHANGED{21};
/// Re-sort the object in the map's drawing order. Heard by HUDComponent, ReorderComponent.
constexpr TaskType<TaskData> OBJECT_TASK_DRAW_ORDER{22};
/// Heard by AirplaneAnimation.
constexpr TaskType<TaskData> OBJECT_TASK_DEATH_STARTED{23};
/// a: 1 show, 0 hide range overlay 25. Heard by InteractionRange.
constexpr TaskType<TaskData> OBJECT_TASK_IMPACT_PREVIEW{25};
/// a: 1 show, 0 hide range overlay 26. Heard by InteractionRange.
constexpr TaskType<TaskData> OBJECT_TASK_ABILITY_RANGE{26};
/// a: 0 hide, 1 show, -1 hide and show again, 2 recompute only. Heard by UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_MOVEMENT_RANGE{27};
/// b: -1 for a silent selection. Heard by AirplaneComponent, HUDComponent, HandleNewMapSelection, UnitMovement,
/// UnitSoundComponent.
constexpr TaskType<TaskData> OBJECT_TASK_SELECTED{29};
/// Heard by HUDComponent, HandleNewMapSelection, UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_DESELECTED{30};
/// Another object (the tapped unit) was tapped; sent to the active selection.
constexpr TaskType<ObjectTaskData> OBJECT_TASK_OTHER_OBJECT_TAPPED{33};
/// The tile to stand on. Heard by HandleNewMapSelection.
constexpr TaskType<MapSelectionTaskData> OBJECT_TASK_MOVE_TARGET{34};
/// Heard by HandleNewMapSelection.
constexpr TaskType<TaskData> OBJECT_TASK_CLEAR_PATH{49};
/// Flag true.
constexpr TaskType<CombatTaskData> OBJECT_TASK_ATTACK_ENDED{50};
/// Sent to both units. Heard by HUDComponent.
constexpr TaskType<CombatTaskData> OBJECT_TASK_ATTACK_FINISHED{52};
/// Heard by UnitDeath, DeathSound, AirplaneAnimation.
constexpr TaskType<TaskData> OBJECT_TASK_KILL{55};
/// Heard by UnitDeath.
constexpr TaskType<TaskData> OBJECT_TASK_DEATH_FINISHED{56};
/// b: 1 for a replayed move. Heard by UnitMovement, UnitSoundComponent.
constexpr TaskType<TaskData> OBJECT_TASK_MOVE_ALONG_PATH{57};
/// Heard by AirplaneComponent, HUDComponent, HandleNewMapSelection, InteractionRange.
constexpr TaskType<TaskData> OBJECT_TASK_MOVEMENT_STARTED{58};
/// a column, b row of the tile just left. Heard by AirplaneComponent, CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_TILE_LEFT{59};
/// Heard by AirplaneComponent, HUDComponent, UnitSoundComponent.
constexpr TaskType<TaskData> OBJECT_TASK_MOVEMENT_FINISHED{60};
/// Stop at the next tile. Heard by UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_STOP_MOVEMENT{61};
/// Source the spotting unit, target the unit seen. Heard by EmpathyComponent, UnitSoundComponent.
constexpr TaskType<UnitInteractionTaskData> OBJECT_TASK_UNIT_SPOTTED{62};
/// Complete the running animation at once. Heard by AbilityComponent, AbilityTargetComponent, UnitMovement,
/// UnitPeriodicEffects.
constexpr TaskType<TaskData> OBJECT_TASK_FINISH_NOW{78};
/// Heard by HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_PATH_CANCELLED{85};
/// Heard by HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_SHOW_WARNING{89};
/// Heard by HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_HIDE_WARNING{90};
/// Heard by AirplaneAnimation, AirplaneComponent, CalculateSightRange, HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_LAND{91};
/// Heard by AirplaneAnimation, AirplaneComponent, HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_TAKE_OFF{92};
/// The fog lifted from the unit: a fade duration, b delay (floats). Heard by AirplaneAnimation, HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_SHOWN{99};
/// The fog covers the unit: a fade duration, b delay (floats). Heard by AirplaneAnimation, HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_HIDDEN{100};
/// Heard by CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_SIGHT_CHANGED{104};
/// Heard by CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_RECALCULATE_SIGHT{105};
/// Execute a cast. Heard by AbilityComponent, UnitSoundComponent.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_CAST_ABILITY{108};
/// Heard by HUDComponent.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_ABILITY_APPLIED{109};
/// Announced only.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_ABILITY_TARGETED{110};
/// Heard by BaseVisualComponent.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_CHANNELING_STARTED{111};
/// Announced only.
constexpr TaskType<TaskData> OBJECT_TASK_CAST_PREPARED{112};
/// Announced only.
constexpr TaskType<TaskData> OBJECT_TASK_CAST_EXECUTED{113};
/// Heard by BaseVisualComponent.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_CHANNELING_ENDED{114};
/// Heard by BaseVisualComponent.
constexpr TaskType<TaskData> OBJECT_TASK_CHANNELING_CANCELLED{115};
/// Heard by AbilityComponent.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_ABILITY_CHOSEN{116};
/// Heard by AbilityComponent.
constexpr TaskType<AbilityTaskData> OBJECT_TASK_ABILITY_DROPPED{117};
/// An effect's outcome on a target: Custom2ValueTaskData of the effect (Effect const*) and its set of cast-fail bits,
/// declared with the effects. Heard by HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_EFFECT_CAST_FAILED{118};
/// The unit's effects or look changed. Heard by HUDComponent, SpineNodeComponent (only for their own unit).
constexpr TaskType<UnitTaskData> OBJECT_TASK_SKIN_CHANGED{119};
/// An ongoing effect acts: CustomValueTaskData<EffectOnUnit const*>, declared with the unit's effects. Heard by
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_EFFECT_ON_UNIT{120};
/// Heard by UnitPeriodicEffects.
constexpr TaskType<TaskData> OBJECT_TASK_PERIODIC_EFFECTS{121};
/// Announced only.
constexpr TaskType<TaskData> OBJECT_TASK_PERIODIC_EFFECTS_DONE{122};
/// a old, b new state flags. Heard by AbilityComponent, AbilityHudElement, SpineNodeComponent, UnitMovement.
constexpr TaskType<UnitTaskData> OBJECT_TASK_STATE_FLAGS_CHANGED{123};
/// Heard by BaseVisualComponent, EmpathyComponent, HUDComponent (only for their own unit as target).
constexpr TaskType<UnitDamageTaskData> OBJECT_TASK_DAMAGE_TAKEN{124};
/// Heard by EmpathyComponent, HUDComponent.
constexpr TaskType<UnitDamageTaskData> OBJECT_TASK_HEALED{125};
/// a: the visual effect kind. Heard by UnitEffectComponent.
constexpr TaskType<TaskData> OBJECT_TASK_SHOW_EFFECT{126};
/// a new, b old variant. Heard by BaseVisualComponent.
constexpr TaskType<TaskData> OBJECT_TASK_VARIANT_CHANGED{127};
/// A potion refilled a resource. Heard by AbilityHudElement, UnitEffectComponent.
constexpr TaskType<ResourceTaskData> OBJECT_TASK_RESOURCE_CHANGED{128};
/// a: the amount. Heard by HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_EXPERIENCE_GAINED{129};

// Sent only by the action recorder's replay; nothing reacts to them.
constexpr TaskType<UnitInteractionTaskData> OBJECT_TASK_REPLAY_63{63};
constexpr TaskType<UnitInteractionTaskData> OBJECT_TASK_REPLAY_65{65};
constexpr TaskType<UnitInteractionTaskData> OBJECT_TASK_REPLAY_66{66};
constexpr TaskType<UnitInteractionTaskData> OBJECT_TASK_REPLAY_68{68};
constexpr TaskType<TargetedUnitInteractionTaskData> OBJECT_TASK_REPLAY_73{73};
constexpr TaskType<TaskData> OBJECT_TASK_REPLAY_79{79};
constexpr TaskType<TaskData> OBJECT_TASK_REPLAY_82{82};
constexpr TaskType<TaskData> OBJECT_TASK_REPLAY_87{87};

// Registered for but sent by nobody; the registering components are named.
/// AbstractAttackable: starts an attack exchange.
constexpr TaskType<TaskData> OBJECT_TASK_START_ATTACK{53};
/// MapControlComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_11{11};
/// InteractionRange.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_24{24};
/// UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_28{28};
/// UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_31{31};
/// UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_32{32};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_35{35};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_36{36};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_37{37};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_38{38};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_39{39};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_40{40};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_41{41};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_42{42};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_45{45};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_46{46};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_64{64};
/// HUDComponent, CalculateSightRange, UnitMovement.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_67{67};
/// HUDComponent, InteractionRange.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_69{69};
/// CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_70{70};
/// HUDComponent, CalculateSightRange, UnitSelection.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_72{72};
/// CalculateSightRange.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_75{75};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_77{77};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_80{80};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_93{93};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_94{94};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_95{95};
/// HUDComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_96{96};
/// HUDComponent, UnitSelection.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_97{97};
/// UnitSelection.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_98{98};
/// MapControlComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_106{106};
/// MapControlComponent.
constexpr TaskType<TaskData> OBJECT_TASK_UNSENT_107{107};

}  // namespace vorrak

#endif
