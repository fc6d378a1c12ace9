<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="world_terrain" tilewidth="32" tileheight="32" tilecount="12" columns="12">
 <image source="world_terrain.png" width="384" height="32"/>
 <tile id="0"><properties><property name="terrain" value="NotAccessible (sea, cliffs)"/></properties></tile>
 <tile id="1"><properties><property name="terrain" value="Forest"/></properties></tile>
 <tile id="2"><properties><property name="terrain" value="City"/></properties></tile>
 <tile id="3"><properties><property name="terrain" value="Town"/></properties></tile>
 <tile id="4"><properties><property name="terrain" value="Mountain"/></properties></tile>
 <tile id="5"><properties><property name="terrain" value="Street"/></properties></tile>
 <tile id="6"><properties><property name="terrain" value="Swamp"/></properties></tile>
 <tile id="7"><properties><property name="terrain" value="Normal"/></properties></tile>
 <tile id="8"><properties><property name="terrain" value="Corrupted"/></properties></tile>
 <tile id="9"><properties><property name="terrain" value="River"/></properties></tile>
 <tile id="10"><properties><property name="terrain" value="Angel"/></properties></tile>
 <tile id="11"><properties><property name="terrain" value="Snow"/></properties></tile>
</tileset>
