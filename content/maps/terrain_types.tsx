<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="terrain_types" tilewidth="72" tileheight="54" tilecount="7" columns="7">
 <image source="terrain_types.png" width="504" height="54"/>
 <tile id="0">
  <properties>
   <property name="tileType" value="plain"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="tileType" value="forest"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="tileType" value="hills"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="tileType" value="water"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="tileType" value="mountain"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="tileType" value="cliffs"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="tileType" value="supply_base"/>
  </properties>
 </tile>
</tileset>
